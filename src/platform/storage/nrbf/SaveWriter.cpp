// The save writer: BinaryFormatter's object order and id numbering for the save records.
//
// BinaryFormatter looks every reference up in its id table as it meets it and writes the objects in
// the order of their first reference, from a queue (breadth first): the root is 1, the library
// takes the next id when the root's class record needs it, then the root's arrays, their elements,
// and so on. Strings are written in place at their first reference; later references to the same
// string object are member references.
//
// Its id counter moves on with every lookup, not only with new objects: a reference to a string
// met before uses up one number, unless that string was also the object looked up last. Files with
// shared names therefore have gaps in their numbering, and so does this writer's output.
#include <unordered_map>
#include <variant>

#include "platform/storage/nrbf/NrbfWriter.h"
#include "platform/storage/nrbf/SaveFile.h"
#include "platform/storage/nrbf/SaveSchema.h"

namespace rc::storage {
namespace {

using namespace nrbf;

class SaveStreamWriter {
public:
    explicit SaveStreamWriter(std::vector<std::uint8_t>& out) : writer_(out) {}

    template <class Root>
    void write(const Root& root) {
        const std::int32_t rootId = nextId_;
        writer_.header(rootId);
        schedule(&root);
        while (head_ < queue_.size()) {
            const Pending next = queue_[head_++];
            std::visit([&](const auto* object) { writeObject(next.id, *object); }, next.object);
        }
        writer_.messageEnd();
    }

private:
    using TrainArray = std::vector<std::optional<SavedTtrain>>;
    using UnitArray = std::vector<std::optional<SavedTU>>;
    using PieceArray = std::vector<std::optional<SavedTP>>;
    using JunctionArray = std::vector<std::optional<SavedTJ>>;
    using MapObjectArray = std::vector<std::optional<SavedMapObject>>;
    using Floats = std::vector<float>;
    using Ints = std::vector<std::int32_t>;

    struct Pending {
        std::variant<const SavedData*, const PlayerSave*, const TrainArray*, const SavedTtrain*, const UnitArray*,
                     const SavedTU*, const PieceArray*, const SavedTP*, const JunctionArray*, const SavedTJ*,
                     const MapObjectArray*, const SavedMapObject*, const Floats*, const Ints*>
            object;
        std::int32_t id;
    };

    // Every object but a string is new at its only reference.
    std::int32_t newId() {
        lastString_ = nullptr;
        return nextId_++;
    }

    template <class T>
    std::int32_t schedule(const T* object) {
        const std::int32_t id = newId();
        queue_.push_back({object, id});
        return id;
    }

    template <class T>
    void member(const std::optional<T>& value) {
        if (value)
            writer_.memberReference(schedule(&*value));
        else
            writer_.objectNull();
    }

    void member(const SharedString& text) {
        if (!text) {
            writer_.objectNull();
            return;
        }
        if (text.get() == lastString_) {
            writer_.memberReference(lastStringId_);
            return;
        }
        const auto [it, isNew] = strings_.try_emplace(text.get(), nextId_++);
        lastString_ = text.get();
        lastStringId_ = it->second;
        if (isNew)
            writer_.objectString(it->second, *text);
        else
            writer_.memberReference(it->second);
    }

    void beginRecord(std::int32_t id, SaveClass cls) {
        if (libraryId_ == 0) {
            libraryId_ = newId();
            writer_.library(libraryId_, saveSchema().libraryFullName);
        }
        if (metadataId_[cls] == 0) {
            metadataId_[cls] = id;
            writer_.classWithMembersAndTypes(id, saveSchema().classes[cls], libraryId_);
        } else {
            writer_.classWithId(id, metadataId_[cls]);
        }
    }

    template <class T>
    void writeArray(std::int32_t id, const std::vector<std::optional<T>>& elements, SaveClass elementClass) {
        writer_.binaryArrayOfClass(id, static_cast<std::int32_t>(elements.size()),
                                   saveSchema().classes[elementClass].name, libraryId_);
        std::int32_t nulls = 0;
        for (const std::optional<T>& element : elements) {
            if (!element) {
                ++nulls;
                continue;
            }
            writer_.nullRun(nulls);
            nulls = 0;
            writer_.memberReference(schedule(&*element));
        }
        writer_.nullRun(nulls);
    }

    void pose(float x, float y, float z, float rx, float ry, float rz, float rw) {
        for (const float v : {x, y, z, rx, ry, rz, rw}) writer_.single(v);
    }

    void writeObject(std::int32_t id, const SavedData& d) {
        beginRecord(id, kSavedData);
        member(d.sTrains);
        member(d.sTP);
        member(d.sTJ);
        member(d.sMO);
        writer_.int32(d.unitBudget);
        writer_.int32(d.tel);
        writer_.int32(d.mol);
        writer_.single(d.optHour);
        writer_.boolean(d.optAdvTime);
        writer_.int32(d.optWeather);
        writer_.int32(d.lvlType);
        writer_.single(d.plrPosX);
        writer_.single(d.plrPosY);
        writer_.single(d.plrPosZ);
    }

    void writeObject(std::int32_t id, const PlayerSave& p) {
        beginRecord(id, kPlayerSave);
        writer_.int32(p.cp);
        writer_.int32(p.xp);
    }

    void writeObject(std::int32_t id, const SavedTtrain& t) {
        beginRecord(id, kSavedTtrain);
        member(t.savedT);
    }

    void writeObject(std::int32_t id, const SavedTU& u) {
        beginRecord(id, kSavedTU);
        member(u.name);
        writer_.int32(u.alg);
        writer_.int32(u.dest);
        writer_.single(u.load);
        pose(u.posX, u.posY, u.posZ, u.rotX, u.rotY, u.rotZ, u.rotW);
    }

    void writeObject(std::int32_t id, const SavedTP& p) {
        beginRecord(id, kSavedTP);
        for (const FloatArray* a : {&p.posX, &p.posY, &p.posZ, &p.rotX, &p.rotY, &p.rotZ, &p.rotW}) member(*a);
        writer_.single(p.radius);
        writer_.single(p.distanceBetweenPoints);
        writer_.single(p.pathAngle);
        writer_.single(p.pathDistance);
        writer_.int32(p.direction);
        writer_.single(p.grade);
    }

    void writeObject(std::int32_t id, const SavedTJ& j) {
        beginRecord(id, kSavedTJ);
        member(j.name);
        pose(j.posX, j.posY, j.posZ, j.rotX, j.rotY, j.rotZ, j.rotW);
        member(j.sbPositions);
    }

    void writeObject(std::int32_t id, const SavedMapObject& m) {
        beginRecord(id, kSavedMapObject);
        writer_.int32(m.id);
        pose(m.posX, m.posY, m.posZ, m.rotX, m.rotY, m.rotZ, m.rotW);
    }

    void writeObject(std::int32_t id, const TrainArray& a) { writeArray(id, a, kSavedTtrain); }
    void writeObject(std::int32_t id, const UnitArray& a) { writeArray(id, a, kSavedTU); }
    void writeObject(std::int32_t id, const PieceArray& a) { writeArray(id, a, kSavedTP); }
    void writeObject(std::int32_t id, const JunctionArray& a) { writeArray(id, a, kSavedTJ); }
    void writeObject(std::int32_t id, const MapObjectArray& a) { writeArray(id, a, kSavedMapObject); }
    void writeObject(std::int32_t id, const Floats& a) { writer_.arrayOfSingle(id, a); }
    void writeObject(std::int32_t id, const Ints& a) { writer_.arrayOfInt32(id, a); }

    NrbfWriter writer_;
    std::int32_t nextId_ = 1;
    std::int32_t libraryId_ = 0;
    std::int32_t metadataId_[kSaveClassCount] = {};
    std::vector<Pending> queue_;
    std::size_t head_ = 0;
    std::unordered_map<const std::string*, std::int32_t> strings_;
    const std::string* lastString_ = nullptr;  // the string of the last lookup, if it was one
    std::int32_t lastStringId_ = 0;
};

// Upper bound of the stream size for the buffer's first allocation (bytes).
std::size_t estimateSize(const SavedData& d) {
    std::size_t size = 2048;
    const auto count = [](const auto& a) { return a ? a->size() : 0; };
    if (d.sTrains)
        for (const auto& t : *d.sTrains)
            if (t) size += 16 + count(t->savedT) * 64;
    size += count(d.sTP) * 200 + count(d.sTJ) * 80 + count(d.sMO) * 40;
    return size;
}

}  // namespace

std::vector<std::uint8_t> writeSceneSave(const SavedData& data) {
    std::vector<std::uint8_t> out;
    out.reserve(estimateSize(data));
    SaveStreamWriter(out).write(data);
    return out;
}

std::vector<std::uint8_t> writePlayerSave(const PlayerSave& player) {
    std::vector<std::uint8_t> out;
    out.reserve(160);
    SaveStreamWriter(out).write(player);
    return out;
}

}  // namespace rc::storage
