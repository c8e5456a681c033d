/*
 * A type with no members, so its objects carry no data.
 */
#pragma once
struct B {};
