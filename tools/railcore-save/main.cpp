// railcore-save: looks into and rewrites the game's save files.
//
//   railcore-save dump [--as scene|player] FILE        canonical dump, one `path = value` line per field
//   railcore-save roundtrip [--as scene|player] IN OUT  read IN, write it again to OUT
//
// "--as player" reads "plrData.dat" (DATA+PlayerSave); the default is a scene save ("sceneSV.dat").
// A refused file prints "error: <message>" (with the byte offset) and exits with 1; bad usage exits with 2.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/Files.h"
#include "platform/storage/nrbf/SaveDump.h"
#include "platform/storage/nrbf/SaveFile.h"

namespace {

using namespace rc::storage;

int usage() {
    std::fputs("usage: railcore-save dump [--as scene|player] FILE\n"
               "       railcore-save roundtrip [--as scene|player] IN OUT\n",
               stderr);
    return 2;
}

int refuse(const std::string& message) {
    std::printf("error: %s\n", message.c_str());
    return 1;
}

struct Loaded {
    std::string dump;
    std::vector<std::uint8_t> rewritten;
    std::string error;
};

Loaded load(const std::vector<std::uint8_t>& bytes, bool player) {
    Loaded loaded;
    if (player) {
        const ReadResult<PlayerSave> result = readPlayerSave(bytes);
        if (!result) return {{}, {}, result.error};
        loaded.dump = dumpPlayerSave(*result.value);
        loaded.rewritten = writePlayerSave(*result.value);
    } else {
        const ReadResult<SavedData> result = readSceneSave(bytes);
        if (!result) return {{}, {}, result.error};
        loaded.dump = dumpSceneSave(*result.value);
        loaded.rewritten = writeSceneSave(*result.value);
    }
    return loaded;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    const std::string_view command = args.front();
    args.erase(args.begin());
    bool player = false;
    std::vector<std::string_view> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--as" && i + 1 < args.size()) {
            const std::string_view kind = args[++i];
            if (kind != "scene" && kind != "player") return usage();
            player = kind == "player";
        } else {
            files.push_back(args[i]);
        }
    }
    const std::size_t expected = command == "dump" ? 1 : command == "roundtrip" ? 2 : 0;
    if (expected == 0 || files.size() != expected) return usage();

    std::string error;
    const auto bytes = readFile(std::string(files[0]), &error);
    if (!bytes) return refuse(error);
    const Loaded loaded = load(*bytes, player);
    if (!loaded.error.empty()) return refuse(loaded.error);
    if (command == "dump") {
        std::fwrite(loaded.dump.data(), 1, loaded.dump.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!writeFileAtomic(std::string(files[1]), loaded.rewritten, &error)) return refuse(error);
    return 0;
}
