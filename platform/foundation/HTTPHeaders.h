#pragma once
// HTTP header fields: ordered, names compared without ASCII case, one value per name (repeats joined with ", ").
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

class HTTPHeaders {
public:
    struct Field {
        std::string name;  ///< as first given
        std::string value;
        friend bool operator==(const Field&, const Field&) = default;
    };

    HTTPHeaders() = default;

    /// The value of the field, whatever the case of `name`.
    std::optional<std::string> value(std::string_view name) const;
    bool contains(std::string_view name) const;
    /// Replaces the value (keeping the field's place and first spelling) or appends a new field; nullopt removes.
    void set(std::string_view name, std::optional<std::string> value);
    /// Appends ", value" to an existing field, or adds the field.
    void add(std::string_view name, std::string_view value);
    void remove(std::string_view name);

    /// In order of first appearance.
    const std::vector<Field>& fields() const { return fields_; }
    std::size_t size() const { return fields_.size(); }
    bool empty() const { return fields_.empty(); }

    /// Same fields in the same order; names compared without case, values exactly.
    friend bool operator==(const HTTPHeaders& a, const HTTPHeaders& b);

    static bool namesEqual(std::string_view a, std::string_view b);

private:
    std::vector<Field>::iterator find(std::string_view name);
    std::vector<Field>::const_iterator find(std::string_view name) const;

    std::vector<Field> fields_;
};

}  // namespace foundation
