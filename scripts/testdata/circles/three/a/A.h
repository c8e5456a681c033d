/*
 * An empty type, complete for whoever includes this header.
 */
#pragma once
struct A {};
