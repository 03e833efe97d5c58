#pragma once
// The showroom: a small landscape to look at every kind of 3D content the renderer draws (terrain
// with instanced trees, lit and glowing boxes, lamps, a polyline, smoke, fog and the sky).
namespace rc {
class Runtime;
namespace content {

// Builds the showroom's 3D content into the current scene and registers its automation action
// `showroom.hour H` (sets the time of day, 0..24).
void buildShowroom(Runtime& runtime);

}  // namespace content
}  // namespace rc
