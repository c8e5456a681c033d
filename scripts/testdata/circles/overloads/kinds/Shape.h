/*
 * A scoped enum has int underneath by default, so other headers can declare it ahead.
 */
#pragma once
enum class Shape { round, square };
