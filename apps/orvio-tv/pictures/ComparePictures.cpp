// orvio-compare-pictures: compares the pictures a script took with the kept reference pictures of the same names.
//
//   orvio-compare-pictures --reference DIR --actual DIR           compare; exit 1 when one differs or is missing
//   orvio-compare-pictures --reference DIR --actual DIR --record  keep the actual pictures as the new references
//
// A picture that differs gets NAME.diff.png beside it in the actual folder (changed pixels in magenta). A picture
// taken with no reference, or a reference the script no longer takes, fails the comparison too: the references
// are recorded again (`make pictures`) and looked at before they are kept. NAME.mask beside a reference lists the
// areas of it that differ from run to run by design (PictureDiff.h), which the comparison leaves out.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "PictureDiff.h"

namespace fs = std::filesystem;

namespace {

bool isPicture(const fs::path& path) {
    const std::string name = path.filename().string();
    return path.extension() == ".png" && name.size() > 4 && name.find(".diff.png") == std::string::npos;
}

std::set<std::string> picturesIn(const fs::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.is_regular_file() && isPicture(entry.path())) names.insert(entry.path().filename().string());
    }
    return names;
}

int record(const fs::path& reference, const fs::path& actual) {
    std::error_code ec;
    fs::create_directories(reference, ec);
    const auto taken = picturesIn(actual);
    if (taken.empty()) {
        std::fprintf(stderr, "no pictures in %s: run the script first\n", actual.c_str());
        return 1;
    }
    for (const auto& name : picturesIn(reference)) {
        if (!taken.count(name)) {
            fs::remove(reference / name, ec);
            std::printf("removed %s\n", (reference / name).c_str());
        }
    }
    for (const auto& name : taken) {
        fs::copy_file(actual / name, reference / name, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "cannot copy %s: %s\n", (actual / name).c_str(), ec.message().c_str());
            return 1;
        }
        std::printf("recorded %s\n", (reference / name).c_str());
    }
    return 0;
}

int compareAll(const fs::path& reference, const fs::path& actual) {
    const auto expected = picturesIn(reference);
    const auto taken = picturesIn(actual);
    if (expected.empty()) {
        std::fprintf(stderr, "no reference pictures in %s: record them with `make pictures`\n", reference.c_str());
        return 1;
    }
    int failed = 0;
    for (const auto& name : expected) {
        if (!taken.count(name)) {
            std::printf("FAIL %s: the script took no such picture (%s)\n", name.c_str(), actual.c_str());
            ++failed;
            continue;
        }
        std::string error;
        auto want = orvio::pictures::readPng((reference / name).string(), error);
        auto got = want ? orvio::pictures::readPng((actual / name).string(), error) : std::nullopt;
        if (!want || !got) {
            std::printf("FAIL %s: %s\n", name.c_str(), error.c_str());
            ++failed;
            continue;
        }
        orvio::pictures::Tolerance tolerance;
        const fs::path mask = reference / (fs::path(name).stem().string() + ".mask");
        if (fs::exists(mask)) {
            auto areas = orvio::pictures::readMask(mask.string(), error);
            if (!areas) {
                std::printf("FAIL %s: %s\n", name.c_str(), error.c_str());
                ++failed;
                continue;
            }
            tolerance.masked = std::move(*areas);
        }
        const auto result = orvio::pictures::compare(*want, *got, tolerance);
        if (result.matches) {
            std::printf("ok   %s: %s\n", name.c_str(), result.summary().c_str());
            continue;
        }
        ++failed;
        const fs::path diff = actual / (fs::path(name).stem().string() + ".diff.png");
        if (result.sameSize) {
            orvio::pictures::writePng(orvio::pictures::differencePicture(*want, *got, tolerance), diff, error);
        }
        std::printf("FAIL %s: %s; reference %s, actual %s%s%s\n", name.c_str(), result.summary().c_str(),
                    (reference / name).c_str(), (actual / name).c_str(), result.sameSize ? ", difference " : "",
                    result.sameSize ? diff.c_str() : "");
    }
    for (const auto& name : taken) {
        if (!expected.count(name)) {
            std::printf("FAIL %s: no reference picture (record it with `make pictures` and look at it)\n",
                        name.c_str());
            ++failed;
        }
    }
    if (failed) {
        std::printf("%d of %zu pictures differ from their references (%s)\n", failed, expected.size(),
                    reference.c_str());
    }
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path reference, actual;
    bool recording = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--reference" && i + 1 < argc) {
            reference = argv[++i];
        } else if (arg == "--actual" && i + 1 < argc) {
            actual = argv[++i];
        } else if (arg == "--record") {
            recording = true;
        } else {
            std::fprintf(stderr, "usage: %s --reference DIR --actual DIR [--record]\n", argv[0]);
            return 2;
        }
    }
    if (reference.empty() || actual.empty()) {
        std::fprintf(stderr, "usage: %s --reference DIR --actual DIR [--record]\n", argv[0]);
        return 2;
    }
    return recording ? record(reference, actual) : compareAll(reference, actual);
}
