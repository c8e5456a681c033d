/*
 * A memberless struct that includes nothing and so depends on no other header.
 */
#pragma once
struct C {};
