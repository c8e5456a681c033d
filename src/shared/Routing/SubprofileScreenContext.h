#pragma once
// Whether a profile creation or edit step runs while a new profile is created or an existing one edited, with the
// edited-profile record the steps share (by reference: every copy sees the same pending edits). A payload of the
// profile screens' screen types: the record stays an incomplete type here, so routing never includes the
// profiles code. Equality compares the records by their own equality, so it is a template: it is compiled where
// two contexts are compared, which must see the whole record (a comparison without it does not compile).
#include <concepts>
#include <memory>

namespace orvio {

class EditedSubprofile;

class SubprofileScreenContext {
public:
    enum class Kind { creating, editting };

    static SubprofileScreenContext creating(std::shared_ptr<EditedSubprofile> edited) {
        return {Kind::creating, std::move(edited)};
    }
    static SubprofileScreenContext editting(std::shared_ptr<EditedSubprofile> edited) {
        return {Kind::editting, std::move(edited)};
    }

    Kind kind() const { return kind_; }
    const std::shared_ptr<EditedSubprofile>& editedSubprofile() const { return edited_; }
    bool editMode() const { return kind_ == Kind::editting; }

    /// Same case and equal records (one record, or none on both sides, is equal without reading it).
    template <std::same_as<SubprofileScreenContext> Context>
    friend bool operator==(const Context& a, const Context& b) {
        if (a.kind_ != b.kind_) return false;
        if (a.edited_ == b.edited_) return true;
        return a.edited_ && b.edited_ && *a.edited_ == *b.edited_;
    }

private:
    SubprofileScreenContext(Kind kind, std::shared_ptr<EditedSubprofile> edited)
        : kind_(kind), edited_(std::move(edited)) {}

    Kind kind_;
    std::shared_ptr<EditedSubprofile> edited_;
};

/// The coordinators of the creation and edit steps: they hold the record and whether they edit.
class SubprofileScreenContextConvertable {
public:
    virtual ~SubprofileScreenContextConvertable() = default;
    virtual std::shared_ptr<EditedSubprofile> editedSubprofile() const = 0;
    virtual bool editMode() const = 0;
    virtual SubprofileScreenContext asScreenContext() const {
        return editMode() ? SubprofileScreenContext::editting(editedSubprofile())
                          : SubprofileScreenContext::creating(editedSubprofile());
    }
};

}  // namespace orvio
