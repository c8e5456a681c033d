/*
 * Declares the publisher template ahead of its definition, so headers can name it without
 * including it.
 */
#pragma once
#include "rx/Completion.h"

namespace rx {
template <class T, class E = Never>
class Publisher;
}  // namespace rx
