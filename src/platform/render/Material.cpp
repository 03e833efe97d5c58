/*
 * Stores named colours and floats in two small lists that are searched linearly. Setters overwrite
 * a matching entry or append a new one, so each name occurs at most once per list, and a colour
 * and a float may share a name.
 */
#include "platform/render/Material.h"

#include <algorithm>

namespace rc {
namespace {
// A template so that one search serves both lists, giving const iterators to the getters and
// mutable ones to the setters.
template <class V>
auto findProperty(V& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == name; });
}
}  // namespace

Material::Material(std::string n, Vec4 color) : name(std::move(n)) { setColor("_Color", color); }

MaterialPtr Material::create(std::string name, Vec4 color) { return std::make_shared<Material>(std::move(name), color); }

// The copy has its own property lists, so later setColor or setFloat calls on it don't reach the
// original.
MaterialPtr Material::clone() const { return std::make_shared<Material>(*this); }

void Material::setColor(std::string_view property, Vec4 color) {
    auto it = findProperty(colors_, property);
    if (it != colors_.end()) it->second = color;
    else colors_.emplace_back(std::string(property), color);
}

Vec4 Material::getColor(std::string_view property) const {
    auto it = findProperty(colors_, property);
    if (it != colors_.end()) return it->second;
    return property == "_Color" ? Vec4(1.f) : Vec4(0.f, 0.f, 0.f, 1.f);
}

bool Material::hasColor(std::string_view property) const { return findProperty(colors_, property) != colors_.end(); }

void Material::setFloat(std::string_view property, float value) {
    auto it = findProperty(floats_, property);
    if (it != floats_.end()) it->second = value;
    else floats_.emplace_back(std::string(property), value);
}

// The fallback is returned without being stored, so hasFloat() stays false.
float Material::getFloat(std::string_view property, float fallback) const {
    auto it = findProperty(floats_, property);
    return it != floats_.end() ? it->second : fallback;
}

bool Material::hasFloat(std::string_view property) const { return findProperty(floats_, property) != floats_.end(); }

}  // namespace rc
