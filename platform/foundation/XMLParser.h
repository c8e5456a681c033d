#pragma once
// An event-driven XML parser over bytes (expat underneath): start element with attributes, characters, end
// element, and the first error with its line. Characters may arrive split across several calls (at line breaks,
// entity references or input chunk boundaries): consumers concatenate them until the next element event.
//
// Callbacks are either std::function members or a delegate; both may be set, the functions run first.
// External entities are never loaded and entity declarations are refused.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Data.h"

namespace foundation {

using XMLAttributes = std::map<std::string, std::string>;

struct XMLParseError {
    /// 1-based line and 0-based column where the parser stopped.
    int line = 0;
    int column = 0;
    std::string message;

    /// "XML error at line 3: mismatched tag".
    std::string description() const;
};

class XMLParserDelegate {
public:
    virtual ~XMLParserDelegate() = default;
    virtual void didStartElement(const std::string& /*name*/, const XMLAttributes& /*attributes*/) {}
    virtual void foundCharacters(std::string_view /*text*/) {}
    virtual void didEndElement(const std::string& /*name*/) {}
    virtual void parseErrorOccurred(const XMLParseError& /*error*/) {}
};

class XMLParser {
public:
    explicit XMLParser(Data bytes);
    explicit XMLParser(std::string_view text);

    std::function<void(const std::string& name, const XMLAttributes& attributes)> onStartElement;
    std::function<void(std::string_view text)> onCharacters;
    std::function<void(const std::string& name)> onEndElement;
    /// Held weakly: the parser never keeps its delegate alive.
    void setDelegate(std::weak_ptr<XMLParserDelegate> delegate) { delegate_ = std::move(delegate); }

    /// Bytes handed to expat per call (tests make it small to split characters); default 64 KiB.
    void setChunkSize(std::size_t bytes) { chunkSize_ = bytes == 0 ? 1 : bytes; }

    /// Parses the whole document; false on the first error (see `error()`) or after `abortParsing()`.
    /// A parser parses once; a second call returns the first outcome.
    bool parse();
    /// Called from a callback: stops parsing; `parse()` then returns false with the error "parsing aborted".
    void abortParsing();

    const std::optional<XMLParseError>& error() const { return error_; }

private:
    struct Handlers;
    friend struct Handlers;

    Data bytes_;
    std::weak_ptr<XMLParserDelegate> delegate_;
    std::size_t chunkSize_ = 64 * 1024;
    std::optional<bool> outcome_;
    std::optional<XMLParseError> error_;
    void* parser_ = nullptr;  // the expat parser while parse() runs
    bool aborted_ = false;
};

}  // namespace foundation
