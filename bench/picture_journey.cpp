// picture_journey: a journey run as orvio_journeys runs it (the app started as orvio-tv starts it, the stand-in
// services in this process, the virtual clock, a fresh data directory, stopping at the first failed line), with the
// screen drawn after every line as the interactive host draws it on a terminal while the picture is on (`p`): block
// symbols fitted to the terminal's columns and to its rows less the status line, its cells of the pixel size the
// terminal tells. For the pictures benchmark (app_process_bench), whose `snapshot` lines save the screen as `s` does.
//
//   picture_journey --data-dir DIR --script FILE --terminal COLUMNSxROWS --cell WIDTHxHEIGHT
//
// Exit status: a script's (0 when every line held, 1 when one failed, 2 when it cannot run), 64 for bad arguments,
// 70 when the app cannot start.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "AppLaunch.h"
#include "foundation/ProcessInfo.h"
#include "ui/terminal/TerminalHost.h"
#include "ui/terminal/TerminalPicture.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Window.h"

namespace {

/// "120x40" as its two numbers; false for anything else.
bool parseSize(const std::string& text, int& first, int& second) {
    char x = 0;
    char rest = 0;
    return std::sscanf(text.c_str(), "%d%c%d%c", &first, &x, &second, &rest) == 3 && x == 'x' && first > 0 &&
           second > 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir, script, terminal, cell;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--data-dir")
            dataDir = value;
        else if (name == "--script")
            script = value;
        else if (name == "--terminal")
            terminal = value;
        else if (name == "--cell")
            cell = value;
    }
    int columns = 0, rows = 0, cellWidth = 0, cellHeight = 0;
    if (argc % 2 == 0 || dataDir.empty() || script.empty() || !parseSize(terminal, columns, rows) ||
        !parseSize(cell, cellWidth, cellHeight) || rows < 2) {
        std::fprintf(
            stderr,
            "usage: picture_journey --data-dir DIR --script FILE --terminal COLUMNSxROWS --cell WIDTHxHEIGHT\n");
        return orvio::AppLaunchError::kUsage;
    }
    std::ifstream in(script);
    if (!in) {
        std::fprintf(stderr, "picture_journey: cannot read %s\n", script.c_str());
        return orvio::AppLaunchError::kUsage;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        const auto start = line.find_first_not_of(" \t\r");
        if (start != std::string::npos && line[start] != '#') lines.push_back(line);
    }
    std::error_code error;
    std::filesystem::remove_all(dataDir, error);
    if (error) {
        std::fprintf(stderr, "picture_journey: cannot empty %s: %s\n", dataDir.c_str(), error.message().c_str());
        return orvio::AppLaunchError::kStart;
    }

    foundation::ProcessInfo::processInfo()->setArguments({argv[0], "--data-dir", dataDir});
    auto launch = orvio::AppLaunch::start({});
    if (!launch) {
        std::fprintf(stderr, "picture_journey: %s\n", launch.error().message.c_str());
        return launch.error().status;
    }
    // The status line keeps the terminal's last row.
    const ui::PictureArea area{columns, rows - 1, cellWidth, cellHeight};
    ui::TerminalHostOptions options;
    options.virtualClock = true;
    options.stopAtFirstFailure = true;
    options.driver = [&](const std::function<bool(const std::string&)>& runLine) {
        for (const auto& line : lines) {
            if (!runLine(line)) return;
            if (auto window = ui::Application::shared().keyWindow()) {
                const std::string drawn = ui::windowPicture(*window, area, ui::PictureMode::symbols);
                if (drawn.empty()) std::fprintf(stderr, "picture_journey: nothing drawn after \"%s\"\n", line.c_str());
            }
        }
    };
    ui::TerminalHost host(options);
    return (*launch)->run(host, {});
}
