#pragma once
// The names of the decoding and encoding API without their definitions, for headers that only declare
//
//     static Token decode(json::Reader& r);      // defined in the .cpp, which includes "json/Decoder.h"
//
// json/Decoder.h costs every includer its templates; a record header that declares its decode and keeps the
// body in its .cpp includes this instead. Raw-value specialisations (json::RawValue<T>) and inline decode bodies
// still need json/Decoder.h.
namespace json {

class Value;
class Decoder;
class Reader;
class KeyedContainer;
class UnkeyedContainer;
class Writer;

template <class T>
struct RawValue;
template <class T>
struct FailableList;
template <class T>
struct Failable;

}  // namespace json
