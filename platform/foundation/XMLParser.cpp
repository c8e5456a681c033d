#include "foundation/XMLParser.h"

#include <expat.h>

#include <algorithm>
#include <climits>

namespace foundation {

std::string XMLParseError::description() const {
    return "XML error at line " + std::to_string(line) + ": " + message;
}

XMLParser::XMLParser(Data bytes) : bytes_(std::move(bytes)) {}

XMLParser::XMLParser(std::string_view text) : bytes_(text.begin(), text.end()) {}

struct XMLParser::Handlers {
    static XMLParser& self(void* p) { return *static_cast<XMLParser*>(p); }

    static void XMLCALL start(void* p, const XML_Char* name, const XML_Char** attrs) {
        auto& parser = self(p);
        if (parser.aborted_) return;
        XMLAttributes attributes;
        for (const XML_Char** a = attrs; a && a[0]; a += 2) attributes.insert_or_assign(a[0], a[1]);
        std::string element(name);
        if (parser.onStartElement) parser.onStartElement(element, attributes);
        if (parser.aborted_) return;
        if (auto d = parser.delegate_.lock()) d->didStartElement(element, attributes);
    }

    static void XMLCALL end(void* p, const XML_Char* name) {
        auto& parser = self(p);
        if (parser.aborted_) return;
        std::string element(name);
        if (parser.onEndElement) parser.onEndElement(element);
        if (parser.aborted_) return;
        if (auto d = parser.delegate_.lock()) d->didEndElement(element);
    }

    static void XMLCALL characters(void* p, const XML_Char* s, int len) {
        auto& parser = self(p);
        if (parser.aborted_) return;
        std::string_view text(s, static_cast<std::size_t>(len));
        if (parser.onCharacters) parser.onCharacters(text);
        if (parser.aborted_) return;
        if (auto d = parser.delegate_.lock()) d->foundCharacters(text);
    }

    static void XMLCALL entityDecl(void* p, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                   const XML_Char*, const XML_Char*, const XML_Char*) {
        auto& parser = self(p);
        auto* xp = static_cast<XML_Parser>(parser.parser_);
        parser.error_ =
            XMLParseError{static_cast<int>(XML_GetCurrentLineNumber(xp)),
                          static_cast<int>(XML_GetCurrentColumnNumber(xp)), "entity declarations are not accepted"};
        XML_StopParser(xp, XML_FALSE);
    }
};

void XMLParser::abortParsing() {
    if (aborted_ || !parser_) return;
    aborted_ = true;
    auto* xp = static_cast<XML_Parser>(parser_);
    error_ = XMLParseError{static_cast<int>(XML_GetCurrentLineNumber(xp)),
                           static_cast<int>(XML_GetCurrentColumnNumber(xp)), "parsing aborted"};
    XML_StopParser(xp, XML_FALSE);
}

bool XMLParser::parse() {
    if (outcome_) return *outcome_;
    XML_Parser xp = XML_ParserCreate(nullptr);
    if (!xp) {
        error_ = XMLParseError{0, 0, "cannot create the XML parser"};
        outcome_ = false;
        return false;
    }
    parser_ = xp;
    XML_SetUserData(xp, this);
    XML_SetElementHandler(xp, &Handlers::start, &Handlers::end);
    XML_SetCharacterDataHandler(xp, &Handlers::characters);
    XML_SetEntityDeclHandler(xp, &Handlers::entityDecl);

    const char* p = reinterpret_cast<const char*>(bytes_.data());
    std::size_t left = bytes_.size();
    const std::size_t chunk = std::min<std::size_t>(chunkSize_, INT_MAX);
    XML_Status status = XML_STATUS_OK;
    do {
        std::size_t n = std::min(left, chunk);
        status = XML_Parse(xp, p, static_cast<int>(n), n == left ? XML_TRUE : XML_FALSE);
        p += n;
        left -= n;
    } while (status == XML_STATUS_OK && left > 0);

    if (status != XML_STATUS_OK && !error_) {
        error_ = XMLParseError{static_cast<int>(XML_GetCurrentLineNumber(xp)),
                               static_cast<int>(XML_GetCurrentColumnNumber(xp)), XML_ErrorString(XML_GetErrorCode(xp))};
    }
    XML_ParserFree(xp);
    parser_ = nullptr;
    outcome_ = !error_;
    if (error_) {
        if (auto d = delegate_.lock()) d->parseErrorOccurred(*error_);
    }
    return *outcome_;
}

}  // namespace foundation
