// Fendlow40: the setup and maintenance program.
#include <cstdio>

int main() {
    std::puts("Fendlow40: setup is not available yet.");
    return 0;
}
