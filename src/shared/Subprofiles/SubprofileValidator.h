#pragma once
// The rules a viewer's input must meet before it becomes part of a profile: the name, a child's year of birth
// and a child's channel choice, and the keystroke guards of the name and year fields. Each rule set is a
// stateless validator behind an interface whose default implementation is the rule; `SubprofileValidator`
// bundles one of each. Validation never throws: every failure is a result.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Result.h"

namespace orvio {

enum class SubprofileValidateError { generic, invalidYOBString, invalidYOBRange };

/// The texts the profile screens show for failed input.
struct SubprofileValidateErrorMessage {
    static constexpr const char* invalidName = "Please enter a profile name with at least ONE character";
    static constexpr const char* invalidYOB = "Please enter a 4 digit year of birth Eg. 2016";
    static constexpr const char* invalidChannelFilterForCreating =
        "Please select at least one option to create a child\u2019s profile.";
    static constexpr const char* invalidChannelFilterForEditing =
        "At least one selection is required for a child\u2019s profile";
};

/// The part of a field's text a keystroke replaces, in UTF-16 code units as the text field reports it.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
};

class SubprofileNameValidatorProtocol {
public:
    virtual ~SubprofileNameValidatorProtocol() = default;
    /// The name trimmed of white space and newlines, then stripped of U+FFFC; `generic` unless it then has 1 to
    /// `JEXConfig::subprofileNameMaxLength` characters (grapheme clusters).
    virtual core::Result<std::string, SubprofileValidateError> validate(const std::optional<std::string>& name) const;
    /// Whether the keystroke keeps the name within the longest accepted length.
    virtual bool validateCharacterLimit(const std::optional<std::string>& text, TextRange range,
                                        std::string_view replacementString) const;
};

class SubprofileYOBValidatorProtocol {
public:
    virtual ~SubprofileYOBValidatorProtocol() = default;
    /// A four-character decimal year giving an age of 0 to 119 this year.
    virtual core::Result<std::int64_t, SubprofileValidateError> validate(const std::optional<std::string>& yob) const;
    /// Deletions always; otherwise digits only, and at most four characters in all.
    virtual bool validateInput(const std::optional<std::string>& currentText, TextRange range,
                               std::string_view replacementString) const;
};

class SubprofileChannelValidatorProtocol {
public:
    virtual ~SubprofileChannelValidatorProtocol() = default;
    /// Whether the filter names the children's or the youth channel.
    virtual bool validate(const std::optional<std::string>& channelFilterString) const;
};

struct SubprofileNameValidator final : SubprofileNameValidatorProtocol {};
struct SubprofileYOBValidator final : SubprofileYOBValidatorProtocol {};
struct SubprofileChannelValidator final : SubprofileChannelValidatorProtocol {};

class SubprofileValidatorProtocol {
public:
    virtual ~SubprofileValidatorProtocol() = default;
    virtual const SubprofileNameValidatorProtocol& name() const = 0;
    virtual const SubprofileYOBValidatorProtocol& yob() const = 0;
    virtual const SubprofileChannelValidatorProtocol& channel() const = 0;
};

class SubprofileValidator final : public SubprofileValidatorProtocol {
public:
    const SubprofileNameValidatorProtocol& name() const override { return name_; }
    const SubprofileYOBValidatorProtocol& yob() const override { return yob_; }
    const SubprofileChannelValidatorProtocol& channel() const override { return channel_; }

private:
    SubprofileNameValidator name_;
    SubprofileYOBValidator yob_;
    SubprofileChannelValidator channel_;
};

}  // namespace orvio
