/*
 * Finds resource files, property list values and localized strings in a bundle directory. A bundle
 * reads its property list once, when it is built, while strings tables are loaded on first lookup
 * and then cached under a mutex. Table bytes are first turned into UTF-8 text, then parsed into a
 * map, and a string lookup goes through the tables of several languages until one has the key.
 * Relative paths are checked to stay under the directory before the disk is touched. Bundle
 * lookups do not report errors to the caller: they answer with an absent value or the key itself,
 * and malformed files are noted on the console.
 */
#include "foundation/Bundle.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "foundation/Console.h"
#include "foundation/Locale.h"
#include "foundation/Text.h"

namespace foundation {

namespace {

// Binary mode keeps the bytes exactly as stored, which the BOM checks and the UTF-16 decoding rely
// on. A file that cannot be opened gives nullopt, which differs from an empty file.
std::optional<Data> readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return Data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Judges the path by its components alone, without asking the disk: "a..b" passes, but "a/../b" is
// refused although it would end up inside. The absolute case must be refused too, because joining
// a directory with an absolute path discards the directory.
bool staysInside(const std::filesystem::path& relative) {
    if (relative.is_absolute()) return false;
    for (const auto& part : relative) {
        if (part == "..") return false;
    }
    return true;
}

// UTF-16 with a BOM to UTF-8; absent on a bad surrogate or an odd length.
std::optional<std::string> utf16ToUtf8(const Data& bytes) {
    // The caller has already found a two-byte BOM, so reading the first byte below needs no size
    // check. An even length means that every unit has both of its bytes.
    if (bytes.size() % 2 != 0) return std::nullopt;
    bool big = bytes[0] == 0xFE;
    // Takes the index of a unit's first byte. In little-endian text the bytes 3D D8 give 0xD83D.
    auto unit = [&](std::size_t i) -> std::uint32_t {
        return big ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i + 1] << 8 | bytes[i]);
    };
    std::string out;
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        std::uint32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00) {
            if (i + 2 >= bytes.size()) return std::nullopt;
            std::uint32_t lo = unit(i + 2);
            if (lo < 0xDC00 || lo >= 0xE000) return std::nullopt;
            // A surrogate pair carries ten bits in each half. For D83D DE00 this is 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600. The extra step of 2 then skips the low half, which
            // would otherwise be rejected as unpaired.
            u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            i += 2;
        } else if (u >= 0xDC00 && u < 0xE000) {
            return std::nullopt;
        }
        text::appendUtf8(out, u);
    }
    return out;
}

// One forward pass over entries of the form key = value; with a cursor and a line counter that
// must move together. Any code that steps over a newline has to go through advance() or raise the
// counter itself, or errors name the wrong line. The text is only viewed, so it must outlive the
// parser.
class StringsParser {
public:
    explicit StringsParser(std::string_view text) : t_(text) {}

    // Each round reads one entry up to its semicolon. Input may end only between entries, and the
    // first error drops everything read so far.
    core::Result<std::map<std::string, std::string>, std::string> parse() {
        std::map<std::string, std::string> out;
        while (true) {
            if (!skipSpaceAndComments()) return fail("unterminated comment");
            if (at_ >= t_.size()) break;
            auto key = token();
            if (!key) return fail(error_);
            if (!skipSpaceAndComments()) return fail("unterminated comment");
            // Without an equals sign the key stands for its own value, so the entry "OK"; maps OK
            // to OK. This has to be a copy, since the key itself is moved into the map later.
            std::string value = *key;
            if (at_ < t_.size() && t_[at_] == '=') {
                ++at_;
                if (!skipSpaceAndComments()) return fail("unterminated comment");
                auto v = token();
                if (!v) return fail(error_);
                value = std::move(*v);
                if (!skipSpaceAndComments()) return fail("unterminated comment");
            }
            if (at_ >= t_.size() || t_[at_] != ';') return fail("expected ';'");
            ++at_;
            // When a key is repeated, the last entry wins.
            out.insert_or_assign(std::move(*key), std::move(value));
        }
        return out;
    }

private:
    core::Unexpected<std::string> fail(const std::string& what) const {
        return core::fail("line " + std::to_string(line_) + ": " + what);
    }

    void advance() {
        if (t_[at_] == '\n') ++line_;
        ++at_;
    }

    // Returns false only for a block comment that never closes; reaching the end of the text is a
    // success. The two-character comparisons also work on the last character, because compare()
    // shortens its range to what is left.
    bool skipSpaceAndComments() {
        while (at_ < t_.size()) {
            char c = t_[at_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                advance();
            } else if (t_.compare(at_, 2, "//") == 0) {
                while (at_ < t_.size() && t_[at_] != '\n') advance();
            } else if (t_.compare(at_, 2, "/*") == 0) {
                // The opener is stepped over whole, so that its star cannot also count as the star
                // of the closing mark.
                at_ += 2;
                while (at_ < t_.size() && t_.compare(at_, 2, "*/") != 0) advance();
                if (at_ >= t_.size()) return false;
                at_ += 2;
            } else {
                break;
            }
        }
        return true;
    }

    // The characters allowed in an unquoted word. The slash is among them, so a comment directly
    // after such a word needs whitespace in between to be seen as a comment.
    static bool isWordChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
               c == '$' || c == ':' || c == '/' || c == '-';
    }

    // Reads a quoted string or a bare word at the cursor. A quoted string may be empty, a bare
    // word may not. Every nullopt, including those passed on from hex4(), comes with error_ set,
    // which parse() relies on for its message.
    std::optional<std::string> token() {
        if (at_ >= t_.size()) {
            error_ = "unexpected end of file";
            return std::nullopt;
        }
        if (t_[at_] != '"') {
            std::size_t start = at_;
            while (at_ < t_.size() && isWordChar(t_[at_])) ++at_;
            if (at_ == start) {
                error_ = std::string("unexpected character '") + t_[at_] + "'";
                return std::nullopt;
            }
            return std::string(t_.substr(start, at_ - start));
        }
        ++at_;
        std::string out;
        while (true) {
            if (at_ >= t_.size()) {
                error_ = "unterminated string";
                return std::nullopt;
            }
            char c = t_[at_];
            if (c == '"') {
                ++at_;
                return out;
            }
            if (c != '\\') {
                out += c;
                // Strings may span lines, so plain characters go through advance() to keep the
                // line count right.
                advance();
                continue;
            }
            if (++at_ >= t_.size()) continue;  // reported as unterminated
            // This step bypasses advance(), which is why the escaped newline below counts its line
            // itself.
            char e = t_[at_++];
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case '"':
                    out += '"';
                    break;
                case '\'':
                    out += '\'';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case 'u':
                case 'U': {
                    auto cp = hex4();
                    if (!cp) return std::nullopt;
                    // A high surrogate means nothing alone, so a second escape must follow at
                    // once. Together \UD83D\UDE00 become the single character 0x1F600.
                    if (*cp >= 0xD800 && *cp < 0xDC00 && t_.compare(at_, 2, "\\U") != 0 &&
                        t_.compare(at_, 2, "\\u") != 0) {
                        error_ = "unpaired surrogate escape";
                        return std::nullopt;
                    }
                    if (*cp >= 0xD800 && *cp < 0xDC00) {
                        // Steps over the backslash and the letter, leaving the cursor on the low
                        // half's digits as hex4() expects.
                        at_ += 2;
                        auto lo = hex4();
                        if (!lo) return std::nullopt;
                        if (*lo < 0xDC00 || *lo >= 0xE000) {
                            error_ = "unpaired surrogate escape";
                            return std::nullopt;
                        }
                        *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*lo - 0xDC00);
                    } else if (*cp >= 0xDC00 && *cp < 0xE000) {
                        error_ = "unpaired surrogate escape";
                        return std::nullopt;
                    }
                    text::appendUtf8(out, *cp);
                    break;
                }
                case '\n':
                    ++line_;
                    out += '\n';
                    break;
                default:
                    out += e;  // an unknown escape stands for the character itself
            }
        }
    }

    // Expects the cursor just after the escape letter and leaves it after the fourth digit. Each
    // digit shifts the value by four bits: 00e9 goes through 0, 0, 0xE and ends as 0xE9.
    std::optional<std::uint32_t> hex4() {
        if (at_ + 4 > t_.size()) {
            error_ = "short \\u escape";
            return std::nullopt;
        }
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = t_[at_++];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) {
                error_ = "bad \\u escape";
                return std::nullopt;
            }
            v = v << 4 | static_cast<std::uint32_t>(d);
        }
        return v;
    }

    std::string_view t_;
    std::size_t at_ = 0;
    int line_ = 1;
    std::string error_;
};

}  // namespace

// A BOM decides the encoding: FF FE or FE FF means UTF-16, and anything else has to be valid
// UTF-8, with an optional EF BB BF dropped. The parser tests only for ASCII characters and copies
// other bytes through, so the text must be validated first. The result owns its strings and does
// not depend on the local text.
core::Result<std::map<std::string, std::string>, std::string> parseStringsTable(const Data& bytes) {
    std::string text;
    if (bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        auto converted = utf16ToUtf8(bytes);
        if (!converted) return core::fail(std::string("bad UTF-16"));
        text = std::move(*converted);
    } else {
        std::size_t skip = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
        text.assign(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end());
        if (!isValidUtf8(text)) return core::fail(std::string("not UTF-8"));
    }
    return StringsParser(text).parse();
}

// MARK: - Bundle

std::shared_ptr<const Bundle> Bundle::makeMainBundle() {
    const auto directory = mainBundleDirectory();
    if (auto bundle = at(directory)) return bundle;
    // No resources directory: an empty bundle keeps callers going (every lookup answers absent).
    console::print("The app bundle is missing: " + directory.string());
    // Built directly, because at() answers null for a directory that does not exist. The
    // constructor then finds no Info.plist and leaves the values empty.
    return std::shared_ptr<const Bundle>(new Bundle(directory));
}

core::SingletonSlot<const Bundle>& Bundle::mainSlot() {
    // A function-local static is created on first use, so the slot is ready even when another
    // static's initializer asks for the main bundle.
    static core::SingletonSlot<const Bundle> slot(&Bundle::makeMainBundle);
    return slot;
}

std::shared_ptr<const Bundle> Bundle::main() {
    return mainSlot().get();
}

// Code that already holds the previous bundle keeps it alive through its own shared pointer; only
// later calls to main() see the new one.
void Bundle::installMain(std::shared_ptr<const Bundle> bundle) {
    mainSlot().exchange(std::move(bundle));
}

core::ScopedOverride<const Bundle> Bundle::overrideMainForTest(std::shared_ptr<const Bundle> replacement) {
    return core::ScopedOverride<const Bundle>(mainSlot(), std::move(replacement));
}

std::filesystem::path Bundle::mainBundleDirectory() {
    // A variable that is set but empty counts as not set.
    if (const char* dir = std::getenv("ORVIO_BUNDLE_DIR"); dir && *dir) return dir;
    std::error_code ec;
    // On Linux this link names the running executable, so resources are found next to it whatever
    // the working directory. The working directory serves only when the link cannot be read.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec) / "resources";
    return exe.parent_path() / "resources";
}

std::shared_ptr<const Bundle> Bundle::at(const std::filesystem::path& directory) {
    std::error_code ec;
    if (!std::filesystem::is_directory(directory, ec)) return nullptr;
    return std::shared_ptr<const Bundle>(new Bundle(directory));
}

// A missing Info.plist is normal and passes silently. One that cannot be read, or whose top level
// is not a dictionary, is reported, and the bundle still works with no values.
Bundle::Bundle(std::filesystem::path directory) : directory_(std::move(directory)) {
    const auto infoPath = directory_ / "Info.plist";
    std::error_code ec;
    if (!std::filesystem::exists(infoPath, ec)) return;
    auto plist = PropertyList::readFile(infoPath);
    if (!plist || !plist->dictionary()) {
        console::print("Info.plist of " + directory_.string() + " is unreadable: " +
                       (plist ? std::string("the top level is not a dictionary") : plist.error().description()));
        return;
    }
    info_ = *plist->dictionary();
}

std::optional<std::string> Bundle::info(const std::string& key) const {
    auto it = info_.find(key);
    // A value that is present but not text is answered like a missing key.
    if (it == info_.end() || !it->second.text()) return std::nullopt;
    return *it->second.text();
}

std::optional<std::filesystem::path> Bundle::url(const std::string& name, const std::string& ext,
                                                 const std::string& subdirectory) const {
    if (name.empty()) return std::nullopt;
    std::string file = name;
    std::string_view extension = ext;
    // Accepts the extension with or without its dot: "logo" with either "png" or ".png" in "img"
    // looks for img/logo.png. With no extension the name is used as it stands.
    if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    if (!extension.empty()) file += "." + std::string(extension);
    std::filesystem::path relative = std::filesystem::path(subdirectory) / file;
    if (!staysInside(relative)) return std::nullopt;
    auto full = directory_ / relative;
    std::error_code ec;
    if (!std::filesystem::exists(full, ec)) return std::nullopt;
    return full;
}

// Must be called with mutex_ held, since it reads and fills the cache. The reference stays good
// when other tables are added, because std::map does not move its elements.
const std::map<std::string, std::string>& Bundle::tableLocked(const std::string& language,
                                                              const std::string& table) const {
    const std::string cacheKey = language + "/" + table;
    if (auto it = tables_.find(cacheKey); it != tables_.end()) return it->second;
    // The empty entry goes into the cache before the file is read. A missing or malformed table is
    // thus remembered as empty, and later lookups neither read the disk nor print the message
    // again.
    auto& entries = tables_[cacheKey];
    std::filesystem::path relative = std::filesystem::path("strings") / (language + ".lproj") / (table + ".strings");
    if (!staysInside(relative)) return entries;
    auto bytes = readWholeFile(directory_ / relative);
    if (!bytes) return entries;
    auto parsed = parseStringsTable(*bytes);
    if (!parsed) {
        console::print("Strings table " + relative.string() + " is malformed (" + parsed.error() + "); ignoring it");
        return entries;
    }
    entries = std::move(*parsed);
    return entries;
}

// The first language whose table has the key wins, so a key missing from a regional table can
// still come from a more general one.
std::string Bundle::localizedString(const std::string& key, const std::string& table) const {
    std::vector<std::string> languages;
    for (const auto& lang : Locale::preferredLanguages()) {
        languages.push_back(lang);
        std::string underscored = lang;
        for (auto& c : underscored) c = c == '-' ? '_' : c;
        if (underscored != lang) languages.push_back(underscored);
        // For "pt-BR" the list gets pt-BR, pt_BR and pt, in that order, before the next preferred
        // language. Repeated names do no harm, as their tables come from the cache.
        auto cut = lang.find_first_of("-_");
        if (cut != std::string::npos) languages.push_back(lang.substr(0, cut));
    }
    languages.push_back("en");
    languages.push_back("Base");

    std::lock_guard lock(mutex_);
    for (const auto& language : languages) {
        const auto& entries = tableLocked(language, table.empty() ? "Localizable" : table);
        if (auto it = entries.find(key); it != entries.end()) return it->second;
    }
    // With no translation anywhere, the key itself becomes the text.
    return key;
}

}  // namespace foundation
