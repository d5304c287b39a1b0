/*
 * Turns declared component fields into JSON by walking them with a visitor. dump_components takes
 * an object's components in order, and dump_fields runs each one's fields() against a Dumper that
 * writes under the field's key. One array of binding texts is passed through the whole walk, so it
 * gathers the calls of all the components. The visitor only reads through the references it is
 * handed.
 */
#include "engine/field_dump.h"

#include "engine/binding.h"
#include "engine/component_kind.h"
#include "engine/fields.h"
#include "engine/object.h"
#include "platform/resources.h"

namespace eng {

namespace {

using nlohmann::json;

class Dumper : public FieldVisitor {
 public:
  Dumper(json& out, json& binds) : m_out(out), m_binds(binds) {}

  void value(std::string_view k, bool& v) override { at(k) = v; }
  void value(std::string_view k, int& v, const IntRange&) override { at(k) = v; }
  void value(std::string_view k, float& v, FloatRange) override { at(k) = v; }
  void value(std::string_view k, std::string& v) override { at(k) = v; }
  void value(std::string_view k, Color& v) override { at(k) = {v.r, v.g, v.b, v.a}; }
  void texts(std::string_view k, std::vector<std::string>& v) override { at(k) = v; }
  void choice(std::string_view k, int& v, std::span<const Choice> names) override {
    // A value without a name in the list is dumped as its number: with {"bar", 2} listed, 2 gives
    // "bar" and an unlisted 7 gives 7.
    for (const Choice& c : names)
      if (c.value == v) {
        at(k) = std::string(c.name);
        return;
      }
    at(k) = v;
  }
  void sprite(std::string_view k, std::shared_ptr<platform::Sprite>& v) override {
    at(k) = v ? v->name : std::string();
  }
  void clip(std::string_view k, std::shared_ptr<platform::Clip>& v, platform::ClipRole) override {
    at(k) = v ? v->path : std::string();
  }
  void flags(std::string_view k, Flags& v) override {
    json o = json::object();
    for (const auto& [name, on] : v) o[name] = on;
    at(k) = o;
  }
  void bindings(std::string_view k, Bindings& v) override {
    json list = json::array();
    for (const Binding& b : v) {
      list.push_back(b.text);
      m_binds.push_back(b.text);
    }
    at(k) = list;
  }
  void binding(std::string_view k, Binding& v) override {
    // A new key starts as null, so the first call makes the array and later calls with the same
    // key append to it.
    json& list = at(k);
    if (!list.is_array()) list = json::array();
    list.push_back(v.text);
    m_binds.push_back(v.text);
  }

 protected:
  void object_ref(std::string_view k, Object*& out, bool, bool) override { at(k) = path(out); }
  void component_ref(std::string_view k, PartSlot slot, bool, bool) override {
    Component* c = slot.get();
    // Only the owner's path is written; which component on that object is meant does not show.
    at(k) = path(c ? c->owner() : nullptr);
  }

 private:
  static json path(const Object* o) { return o ? json(o->path()) : json(nullptr); }
  json& at(std::string_view k) { return m_out[std::string(k)]; }
  json& m_out;
  json& m_binds;
};

}  // namespace

json dump_fields(Component& c, json& binds) {
  json out = json::object();
  Dumper d(out, binds);
  c.fields(d);
  return out;
}

void dump_components(const Object& o, json& j) {
  json kinds = json::array();
  json fields = json::array();
  json binds = json::array();
  for (const auto& c : o.components()) {
    kinds.push_back(std::string(c->kind()));
    json f = dump_fields(*c, binds);
    // Summary values go straight onto j, so when two components share a key the later one's value
    // stays.
    if (const ComponentKind* kind = component_kind_by_name(c->kind()))
      for (std::string_view key : kind->summary)
        if (f.contains(key)) j[std::string(key)] = f[std::string(key)];
    // Moved only now, because the summary loop still reads f.
    fields.push_back(std::move(f));
  }
  j["binds"] = binds;
  j["components"] = kinds;
  j["fields"] = fields;
}

}  // namespace eng
