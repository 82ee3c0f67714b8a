// Fendlow40: the setup and maintenance program. It shows the main frame with
// the settings dialog on the desktop and runs until the frame is closed.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "desktop/desktop.h"
#include "setup/setup.h"

int main(int argc, char** argv) {
    plat::desktop::Desktop desktop(argc, argv);
    std::error_code ec;
    std::string program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    setup::CMainFrame* frame = setup::start(program);
    if (!frame) {
        std::fprintf(stderr, "Fendlow40: the main window could not be made\n");
        return 1;
    }
    return desktop.run();
}
