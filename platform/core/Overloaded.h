#pragma once
// A visitor made of lambdas, one per alternative: std::visit(core::Overloaded{[](const A&) {...}, ...}, v).
namespace core {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace core
