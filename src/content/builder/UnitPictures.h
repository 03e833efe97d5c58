#pragma once
// Side-view pictures of unit templates for the train builder: each unit is built once, its meshes
// are drawn from the side (front to the right, rail level at the bottom) with their own colours and
// a sun from the viewer's side into a small texture, and the unit goes again. Pictures are kept
// per template for the rest of the run.
#include <memory>

namespace rc {
class Prefab;
class Texture;
}  // namespace rc

namespace rc::content {

inline constexpr int kUnitPictureWidth = 256;
inline constexpr int kUnitPictureHeight = 96;

// The template's picture (made on the first call); null for a prefab that is not a unit.
std::shared_ptr<Texture> unitPicture(const Prefab& unit);

}  // namespace rc::content
