/*
 * Carries the declared fields of one component over to another and then redirects the references
 * among them. A recording visitor walks the source's declaration and keeps pointers to its fields
 * by key; a writing visitor walks the target's declaration and assigns from those entries.
 * CopyMap, filled by walking two object trees side by side, tells which copy stands for which
 * original. Remapping uses it to turn references to originals into references to their copies. It
 * has to follow the copying, which would otherwise put the original's references back, and needs
 * the pairs it looks up to be in the map already.
 */
#include "engine/field_copy.h"

#include <map>
#include <string>
#include <vector>

#include "engine/binding.h"
#include "engine/fields.h"

namespace eng {

void CopyMap::pair(const Object& from, Object& to) {
  m_objects[&from] = &to;
  std::size_t j = 0;
  for (const auto& c : from.components()) {
    // Components that cannot be copied are missing in the copy; match the rest by kind and order.
    while (j < to.components().size() && to.components()[j]->kind() != c->kind()) ++j;
    if (j < to.components().size()) m_components[c.get()] = to.components()[j++].get();
  }
  // Children pair by position, so both trees need the same child order. With three children
  // against two, the third original stays out of the map and references to it are left as they
  // are.
  for (std::size_t i = 0; i < from.child_count() && i < to.child_count(); ++i) pair(*from.child(i), *to.child(i));
}

// An object without a pair comes back unchanged, so a reference leading out of the copied tree
// keeps its target. Null is never a key and comes back as null.
Object* CopyMap::object(Object* o) const {
  auto it = m_objects.find(o);
  return it == m_objects.end() ? o : it->second;
}

Component* CopyMap::component(Component* c) const {
  auto it = m_components.find(c);
  return it == m_components.end() ? c : it->second;
}

namespace {

// The tag stands in for the static type lost behind Entry's void pointer. Choice and Int both hold
// an int but do not match each other.
enum class Type {
  Bool,
  Int,
  Float,
  String,
  Colour,
  Texts,
  Choice,
  Sprite,
  Clip,
  Flags,
  Bindings,
  Binding,
  Object,
  Part
};

// One declared field of the original: where its value lives, or the reference it holds.
struct Entry {
  // The value pointer is borrowed from the original component, which must stay alive and unmoved
  // until the writing is done. References are kept as the pointers they held when recorded.
  Type type;
  const void* value = nullptr;
  Object* object = nullptr;
  Component* part = nullptr;
};

// Walks the original's declaration and notes every field by key (a key may repeat: in order).
class Recorder : public FieldVisitor {
 public:
  std::map<std::string, std::vector<Entry>, std::less<>> fields;

  void value(std::string_view k, bool& v) override { note(k, {Type::Bool, &v}); }
  void value(std::string_view k, int& v, const IntRange&) override { note(k, {Type::Int, &v}); }
  void value(std::string_view k, float& v, FloatRange) override { note(k, {Type::Float, &v}); }
  void value(std::string_view k, std::string& v) override { note(k, {Type::String, &v}); }
  void value(std::string_view k, Color& v) override { note(k, {Type::Colour, &v}); }
  void texts(std::string_view k, std::vector<std::string>& v) override { note(k, {Type::Texts, &v}); }
  void choice(std::string_view k, int& v, std::span<const Choice>) override { note(k, {Type::Choice, &v}); }
  void sprite(std::string_view k, std::shared_ptr<platform::Sprite>& v) override { note(k, {Type::Sprite, &v}); }
  void clip(std::string_view k, std::shared_ptr<platform::Clip>& v, platform::ClipRole) override {
    note(k, {Type::Clip, &v});
  }
  void flags(std::string_view k, Flags& v) override { note(k, {Type::Flags, &v}); }
  void bindings(std::string_view k, Bindings& v) override { note(k, {Type::Bindings, &v}); }
  void binding(std::string_view k, Binding& v) override { note(k, {Type::Binding, &v}); }

 protected:
  void object_ref(std::string_view k, Object*& out, bool, bool) override { note(k, {Type::Object, nullptr, out}); }
  void component_ref(std::string_view k, PartSlot slot, bool, bool) override {
    note(k, {Type::Part, nullptr, nullptr, slot.get()});
  }

 private:
  void note(std::string_view k, Entry e) {
    auto it = fields.find(k);
    // The transparent comparator lets the lookup run on the string_view; a string is built only
    // for a key not met before.
    if (it == fields.end()) it = fields.emplace(std::string(k), std::vector<Entry>{}).first;
    it->second.push_back(e);
  }
};

// Walks the copy's declaration and writes each field from the original's of the same key and type.
class Writer : public FieldVisitor {
 public:
  explicit Writer(const Recorder& r) : m_r(r) {}

  void value(std::string_view k, bool& v) override { put(k, Type::Bool, v); }
  void value(std::string_view k, int& v, const IntRange&) override { put(k, Type::Int, v); }
  void value(std::string_view k, float& v, FloatRange) override { put(k, Type::Float, v); }
  void value(std::string_view k, std::string& v) override { put(k, Type::String, v); }
  void value(std::string_view k, Color& v) override { put(k, Type::Colour, v); }
  void texts(std::string_view k, std::vector<std::string>& v) override { put(k, Type::Texts, v); }
  void choice(std::string_view k, int& v, std::span<const Choice>) override { put(k, Type::Choice, v); }
  void sprite(std::string_view k, std::shared_ptr<platform::Sprite>& v) override { put(k, Type::Sprite, v); }
  void clip(std::string_view k, std::shared_ptr<platform::Clip>& v, platform::ClipRole) override {
    put(k, Type::Clip, v);
  }
  void flags(std::string_view k, Flags& v) override { put(k, Type::Flags, v); }
  void bindings(std::string_view k, Bindings& v) override { put(k, Type::Bindings, v); }
  void binding(std::string_view k, Binding& v) override { put(k, Type::Binding, v); }

 protected:
  void object_ref(std::string_view k, Object*& out, bool, bool) override {
    if (const Entry* e = next(k, Type::Object)) out = e->object;
  }
  void component_ref(std::string_view k, PartSlot slot, bool, bool) override {
    if (const Entry* e = next(k, Type::Part)) slot.set(e->part);
  }

 private:
  // Each key has its own cursor, so the second field declared under a key takes the second
  // recorded entry. The cursor moves on even when the types differ: with Int then Bool recorded,
  // asking for Bool twice gives null, then the Bool. On null the target's field keeps its value.
  const Entry* next(std::string_view k, Type t) {
    auto it = m_r.fields.find(k);
    if (it == m_r.fields.end()) return nullptr;
    std::size_t& i = m_seen[std::string(k)];
    if (i >= it->second.size()) return nullptr;
    const Entry& e = it->second[i++];
    return e.type == t ? &e : nullptr;
  }
  template <class V>
  void put(std::string_view k, Type t, V& v) {
    // The cast is sound because next() has matched the tag, and both visitors tie a tag to the
    // same C++ type. Sprites and clips are shared_ptrs, so the copy shares the resource.
    if (const Entry* e = next(k, t)) v = *static_cast<const V*>(e->value);
  }
  const Recorder& m_r;
  std::map<std::string, std::size_t> m_seen;
};

// Moves references and binding targets through the copy map; values stay.
class Remapper : public FieldVisitor {
 public:
  explicit Remapper(const CopyMap& m) : m_map(m) {}

  void value(std::string_view, bool&) override {}
  void value(std::string_view, int&, const IntRange&) override {}
  void value(std::string_view, float&, FloatRange) override {}
  void value(std::string_view, std::string&) override {}
  void value(std::string_view, Color&) override {}
  void texts(std::string_view, std::vector<std::string>&) override {}
  void choice(std::string_view, int&, std::span<const Choice>) override {}
  void sprite(std::string_view, std::shared_ptr<platform::Sprite>&) override {}
  void clip(std::string_view, std::shared_ptr<platform::Clip>&, platform::ClipRole) override {}
  void flags(std::string_view, Flags&) override {}
  void bindings(std::string_view, Bindings& v) override {
    // The key is ignored when remapping, so an empty one will do.
    for (Binding& b : v) binding({}, b);
  }
  void binding(std::string_view, Binding& b) override {
    // A binding's target is a controller, so its copy is one too.
    if (b.target) b.target = static_cast<Controller*>(m_map.component(b.target));
  }

 protected:
  // No null check is needed, as the map hands null back.
  void object_ref(std::string_view, Object*& out, bool, bool) override { out = m_map.object(out); }
  void component_ref(std::string_view, PartSlot slot, bool, bool) override {
    if (Component* c = slot.get()) slot.set(m_map.component(c));
  }

 private:
  const CopyMap& m_map;
};

}  // namespace

// The recorder must outlive the writer, which holds a reference to it.
void copy_declared_fields(Component& from, Component& to) {
  Recorder r;
  from.fields(r);
  Writer w(r);
  to.fields(w);
}

void remap_declared_fields(Component& c, const CopyMap& map) {
  Remapper r(map);
  c.fields(r);
}

}  // namespace eng
