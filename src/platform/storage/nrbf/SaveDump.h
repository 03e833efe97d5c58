#pragma once
// A canonical text dump of the save records, line for line the dump of the .NET peer tools, so that
// what C++ read and what BinaryFormatter read can be compared as text:
//   root = save+SavedData
//   sTP = save+SavedTP[3]
//   sTP[1].posX = float[2] {20, 35.35534}
//   sTrains[0].savedT[1].name = "Boxcar"
// One `path = value` line per field in member order; null references print `null`.
#include <string>
#include <string_view>

#include "platform/storage/nrbf/SaveRecords.h"

namespace rc::storage {

std::string dumpSceneSave(const SavedData& data);
std::string dumpPlayerSave(const PlayerSave& player);

// .NET's round-trip ("R") form of a float: the 7 significant digits if they read back to the same
// float, else 9, rounded half away from zero, in .NET's general notation ("0.707106769",
// "3.40282347E+38", "1E-05"); negative zero is "-0".
std::string formatDumpFloat(float value);

// Double quotes around the text read as UTF-8; '"' and '\' get a backslash, characters outside
// 0x20..0x7E become \uXXXX per UTF-16 code unit, and invalid UTF-8 reads as U+FFFD.
std::string quoteDumpString(std::string_view utf8);

}  // namespace rc::storage
