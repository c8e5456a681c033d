#pragma once
// The root of the UI classes with identity: shared ownership with weak back-references, a `setUp()` hook that
// runs after construction (where `weak_from_this()` works), and attachments: values stored on the object under the
// address of a static key object and released with it (how app code adds state to platform classes).
#include <any>
#include <map>
#include <memory>
#include <utility>

namespace ui {

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Runs once after construction through `ui::make`.
    virtual void setUp() {}

    /// The value stored under `key`, or null when there is none or it has another type.
    template <class T>
    T* attachment(const void* key) {
        auto it = attachments_.find(key);
        return it == attachments_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    template <class T>
    void setAttachment(const void* key, T value) {
        attachments_[key] = std::make_any<T>(std::move(value));
    }
    void removeAttachment(const void* key) { attachments_.erase(key); }

protected:
    Object() = default;

    template <class T>
    std::shared_ptr<T> self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    template <class T>
    std::shared_ptr<const T> self() const {
        return std::static_pointer_cast<const T>(shared_from_this());
    }

private:
    std::map<const void*, std::any> attachments_;
};

/// The factory of every UI object: constructs it in shared ownership, then runs `setUp()`.
template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    object->setUp();
    return object;
}

/// A shared pointer to an object already in shared ownership (null for null).
template <class T>
std::shared_ptr<T> retain(T* object) {
    if (!object) return nullptr;
    return std::static_pointer_cast<T>(static_cast<Object*>(object)->shared_from_this());
}

namespace detail {
/// Asserts the main thread for a UI mutator (a misuse otherwise).
void requireMainThread(const char* what);
}  // namespace detail

}  // namespace ui
