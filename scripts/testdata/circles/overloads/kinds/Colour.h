/*
 * Two colours as a scoped enum, so they do not turn into int unasked.
 */
#pragma once
enum class Colour { red, blue };
