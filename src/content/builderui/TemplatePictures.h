#pragma once
// Plan-view pictures of the track builder's templates for the template chooser: the straight
// piece and the two turnouts, drawn once into small textures from the templates' own geometry
// (the turnout's straight route and its diverging arc), seen from above with the toe at the bottom.
#include <memory>
#include <vector>

namespace rc {
class Texture;
}

namespace rc::content {

inline constexpr int kTemplatePictureSize = 128;  // pixels, square

// One picture per chooser entry, in template order: straight, turnout left, turnout right.
std::vector<std::shared_ptr<Texture>> buildTemplatePictures(int size = kTemplatePictureSize);

}  // namespace rc::content
