#pragma once
// Registers every scene of the game with the runtime ("boot", "menu", "loadlevel", levels, test scenes).
namespace rc {
class Runtime;
namespace content {
void registerScenes(Runtime& runtime);
}
}  // namespace rc
