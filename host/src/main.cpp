// kestrane40: the main program. For now it only reports that it is built.
#include <cstdio>

int main() {
    std::puts("kestrane40: no books are available yet.");
    return 0;
}
