/*
 * Collects a JSON document as a flat vector of nodes that link to one another by index, and turns
 * it into a nested Value on demand. Node 0 is the root. The container writers carry just a Writer
 * pointer and an index, so they stay usable when the vector grows.
 */
#include "json/Writer.h"

namespace json {

Writer::Writer(WriteOptions options) : options_(options) {
    nodes_.push_back(Node{});
}

// A root already of this kind keeps its content. A change of kind starts afresh, so keyed()
// followed by unkeyed() leaves an empty array.
std::size_t Writer::rootAs(Node::Kind kind) {
    if (nodes_[0].kind != kind) nodes_[0] = Node{kind, {}, {}, {}};
    return 0;
}

KeyedWriter Writer::keyed() {
    return KeyedWriter(this, rootAs(Node::Kind::Object));
}

UnkeyedWriter Writer::unkeyed() {
    return UnkeyedWriter(this, rootAs(Node::Kind::Array));
}

// On a rewrite the former child stays in nodes_, but nothing links to it any more, so build()
// passes it by.
void Writer::setMember(std::size_t object, std::string_view key, std::size_t child) {
    auto& members = nodes_[object].members;
    for (auto& m : members) {
        if (m.first == key) {
            m.second = child;  // a key written again keeps its place and takes the new value
            return;
        }
    }
    members.emplace_back(std::string(key), child);
}

Value Writer::build(std::size_t id) const {
    const Node& node = nodes_[id];
    switch (node.kind) {
        case Node::Kind::Leaf:
            return node.leaf;
        case Node::Kind::Object: {
            Object o;
            o.reserve(node.members.size());
            // setMember() has already kept the keys unique, so the unchecked append spares a
            // second search.
            for (const auto& [key, child] : node.members) o.appendUnchecked(key, build(child));
            return o;
        }
        case Node::Kind::Array: {
            Array a;
            a.reserve(node.elements.size());
            for (std::size_t child : node.elements) a.push_back(build(child));
            return a;
        }
    }
    return Value();
}

KeyedWriter KeyedWriter::nestedKeyed(std::string_view key) {
    const std::size_t child = writer_->make(Writer::Node::Kind::Object);
    writer_->setMember(node_, key, child);
    return KeyedWriter(writer_, child);
}

UnkeyedWriter KeyedWriter::nestedUnkeyed(std::string_view key) {
    const std::size_t child = writer_->make(Writer::Node::Kind::Array);
    writer_->setMember(node_, key, child);
    return UnkeyedWriter(writer_, child);
}

KeyedWriter UnkeyedWriter::nestedKeyed() {
    // make() may reallocate nodes_, so the parent is looked up by index only afterwards.
    const std::size_t child = writer_->make(Writer::Node::Kind::Object);
    writer_->nodes_[node_].elements.push_back(child);
    return KeyedWriter(writer_, child);
}

UnkeyedWriter UnkeyedWriter::nestedUnkeyed() {
    const std::size_t child = writer_->make(Writer::Node::Kind::Array);
    writer_->nodes_[node_].elements.push_back(child);
    return UnkeyedWriter(writer_, child);
}

}  // namespace json
