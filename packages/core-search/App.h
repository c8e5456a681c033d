#pragma once
// Which app the engine serves, with that app's filter providers: the app's own filter, and for the first four
// apps a parental filter that restricts results for the current viewer.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace coresearch {

/// The app's filter text in the service's filter syntax.
class FilterProtocol {
public:
    virtual ~FilterProtocol() = default;
    virtual std::optional<std::string> filterQuery() const = 0;
};

/// The filter text that restricts results for the current viewer, or none when no restriction applies. Asked anew
/// at every search.
class ParentalFilterProvider {
public:
    virtual ~ParentalFilterProvider() = default;
    virtual std::optional<std::string> parentalFilterQuery() const = 0;
};

/// Every case carries the same payload, so this is a tagged value: the case, the filter, and the parental filter
/// (which the last two cases do not take).
class App {
public:
    enum class Case { orvio, jexbexil, wumblyorvio, wumblylumeno, jextalvery, fennic };

    static App orvio(std::shared_ptr<const FilterProtocol> filter,
                     std::shared_ptr<const ParentalFilterProvider> parental);
    static App jexbexil(std::shared_ptr<const FilterProtocol> filter,
                        std::shared_ptr<const ParentalFilterProvider> parental);
    static App wumblyorvio(std::shared_ptr<const FilterProtocol> filter,
                           std::shared_ptr<const ParentalFilterProvider> parental);
    static App wumblylumeno(std::shared_ptr<const FilterProtocol> filter,
                            std::shared_ptr<const ParentalFilterProvider> parental);
    static App jextalvery(std::shared_ptr<const FilterProtocol> filter);
    static App fennic(std::shared_ptr<const FilterProtocol> filter);

    Case which() const { return case_; }
    const std::shared_ptr<const FilterProtocol>& filter() const { return filter_; }
    /// Null for jextalvery and fennic.
    const std::shared_ptr<const ParentalFilterProvider>& parentalFilter() const { return parental_; }

    static std::string_view caseName(Case c);

private:
    App(Case c, std::shared_ptr<const FilterProtocol> filter, std::shared_ptr<const ParentalFilterProvider> parental)
        : case_(c), filter_(std::move(filter)), parental_(std::move(parental)) {}

    Case case_;
    std::shared_ptr<const FilterProtocol> filter_;
    std::shared_ptr<const ParentalFilterProvider> parental_;
};

}  // namespace coresearch
