#pragma once
// Subject (topic) preferences: "SubjectPreferences.Interact" and "SubjectPreferences.Nudge". The record carries
// a module view context whose dictionary it extends with its own keys (family "subjectPreferences").
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "analytics/Core/ModuleEvents/ModuleEventContext.h"

namespace analytics {

/// Any context that may travel as a subject-preference event.
class SubjectPreferencesEventContextProtocol : public AnalyticEventContextProtocol {};

class SubjectPreferencesEventContext final : public SubjectPreferencesEventContextProtocol {
public:
    enum class Category { Module, Subject };

    /// The item concerned: an article or a subject, by identifier.
    class ContentType {
    public:
        struct Article {
            std::string id;
        };
        struct Subject {
            std::string id;
        };
        static ContentType article(std::string id) { return ContentType(Article{std::move(id)}); }
        static ContentType subject(std::string id) { return ContentType(Subject{std::move(id)}); }
        /// "article" or "subject".
        std::string title() const { return std::holds_alternative<Article>(value_) ? "article" : "subject"; }
        const std::string& id() const {
            return std::holds_alternative<Article>(value_) ? std::get<Article>(value_).id
                                                           : std::get<Subject>(value_).id;
        }

    private:
        explicit ContentType(std::variant<Article, Subject> v) : value_(std::move(v)) {}
        std::variant<Article, Subject> value_;
    };

    /// What was done: "click" unless custom.
    class Action {
    public:
        static Action custom(std::string value) { return Action(std::move(value)); }
        static Action click() { return Action(std::nullopt); }
        std::string value() const { return custom_.value_or("click"); }

    private:
        explicit Action(std::optional<std::string> custom) : custom_(std::move(custom)) {}
        std::optional<std::string> custom_;
    };

    /// Where the preference lives: "talvery-content-preference" unless custom.
    class Source {
    public:
        static Source custom(std::string value) { return Source(std::move(value)); }
        static Source talveryContentPreference() { return Source(std::nullopt); }
        std::string value() const { return custom_.value_or("talvery-content-preference"); }

    private:
        explicit Source(std::optional<std::string> custom) : custom_(std::move(custom)) {}
        std::optional<std::string> custom_;
    };

    /// The system that serves the item (not the shared content-source list).
    enum class ContentSource { App, Corvana };

    static constexpr std::string_view eventContentTypeKey = "eventContentTypeKey";
    static constexpr std::string_view eventIDKey = "eventIDKey";
    static constexpr std::string_view eventActionKey = "eventActionKey";
    static constexpr std::string_view eventSourceKey = "eventSourceKey";
    static constexpr std::string_view eventContentSourceKey = "eventContentSourceKey";
    static constexpr std::string_view eventTargetKey = "eventTargetKey";
    static constexpr std::string_view eventValueKey = "eventValueKey";

    /// `property`, `uri`, `screenType` and `userConsent` go only into the module context.
    SubjectPreferencesEventContext(Category category, ContentType contentType, Source source,
                                   ContentSource contentSource, const std::string& property, Action action,
                                   const std::string& uri, std::string target, const std::string& screenType,
                                   const std::optional<UserConsent>& userConsent, std::optional<double> value);

    Category category() const { return category_; }
    const ContentType& contentType() const { return contentType_; }
    const Action& action() const { return action_; }
    const ModuleEventContext& moduleEventContext() const { return moduleEventContext_; }
    const Source& source() const { return source_; }
    ContentSource contentSource() const { return contentSource_; }
    const std::string& target() const { return target_; }
    std::optional<double> value() const { return value_; }

    Event::Family eventFamily() const override { return Event::Family::SubjectPreferences; }
    /// The module context's dictionary, then the category, the family name and the subject-preference keys
    /// ("eventValueKey" only with a value).
    ContextDict eventContext() const override;

private:
    Category category_;
    ContentType contentType_;
    Action action_;
    ModuleEventContext moduleEventContext_;
    Source source_;
    ContentSource contentSource_;
    std::string target_;
    std::optional<double> value_;
};

}  // namespace analytics

template <>
struct core::RawValues<analytics::SubjectPreferencesEventContext::Category> {
    using C = analytics::SubjectPreferencesEventContext::Category;
    static constexpr RawTable<C, 2> table{{{C::Module, "module", "module"}, {C::Subject, "subject", "subject"}}};
};

template <>
struct core::RawValues<analytics::SubjectPreferencesEventContext::ContentSource> {
    using S = analytics::SubjectPreferencesEventContext::ContentSource;
    static constexpr RawTable<S, 2> table{{{S::App, "app", "app"}, {S::Corvana, "corvana", "corvana"}}};
};

namespace analytics {

// Subject-preference events: free functions over an emitter.
/// The event's name with the context's `eventContext()` (no trace id).
void emitSubjectPreferencesEvent(const AnalyticsEmitter& emitter, Event::SubjectPreferences event,
                                 const SubjectPreferencesEventContextProtocol& eventContextInfo);

}  // namespace analytics
