// The save reader: parses the stream (NrbfReader), then builds the records from the root down,
// checking that every reference names an object of the expected class and that none leads back
// into an object being built.
#include <bit>
#include <cstring>

#include "platform/storage/nrbf/NrbfReader.h"
#include "platform/storage/nrbf/SaveFile.h"
#include "platform/storage/nrbf/SaveSchema.h"

namespace rc::storage {
namespace {

using namespace nrbf;

// Thrown by Resolver::fail and caught in read(), which turns it into the error of the result.
struct Failure {
    std::size_t offset;
    std::string reason;
};

// Names what was actually found, for the "is ..., expected ..." messages.
std::string describe(const Object& object) {
    const Schema& schema = saveSchema();
    switch (object.kind) {
        case ObjectKind::Record: return std::string(schema.classes[object.classIndex].name);
        case ObjectKind::RecordArray: return std::string(schema.classes[object.classIndex].name) + "[]";
        case ObjectKind::PrimitiveArray:
            return object.primitive == PrimitiveType::Single ? "a Single array" : "an Int32 array";
        case ObjectKind::String: return "a string";
    }
    return "an object";
}

// Builds the records from a parsed graph. root() checks the root object and fills it; the fill
// overloads read members by position and follow references through string(), primitives() and
// recordArray(), which calls fill again for each element. Any mismatch throws Failure and abandons
// the whole build.
class Resolver {
public:
    // building_ and strings_ have one entry per object and are addressed by graph_.indexOf, not by
    // object id.
    explicit Resolver(const ObjectGraph& graph)
        : graph_(graph), building_(graph.objects.size(), false), strings_(graph.objects.size()),
          budget_(valueBudget(graph.bytes.size())) {}

    template <class T>
    T root(SaveClass cls) {
        const Object& object = *graph_.find(graph_.rootId);
        // In the stream the root id follows the one-byte record type of the header, hence offset
        // 1.
        if (object.kind != ObjectKind::Record || object.classIndex != cls)
            fail(1, "the root object " + std::to_string(object.id) + " is " + describe(object) + ", expected " +
                        std::string(saveSchema().classes[cls].name));
        T value;
        // Marks the root too, so that a reference from below back to it is refused.
        Building guard(*this, object);
        fill(object, value);
        return value;
    }

private:
    [[noreturn]] void fail(std::size_t offset, std::string reason) { throw Failure{offset, std::move(reason)}; }

    // Marks a record or record array as being built, so that a reference back into it is a cycle.
    struct Building {
        Building(Resolver& r, const Object& o) : resolver(r), index(r.graph_.indexOf(o)) { r.building_[index] = true; }
        // Clearing the mark when the object is finished lets a later sibling refer to it again:
        // sharing is allowed, only a reference from inside the object is a cycle. The destructor
        // also runs when a Failure unwinds.
        ~Building() { resolver.building_[index] = false; }
        Resolver& resolver;
        std::size_t index;
    };

    // Shared arrays and records are copied for each reference, so a small stream could grow huge:
    // 1000 references to one array of 1000 floats make a million values. The test comes before the
    // subtraction because budget_ is unsigned and would wrap.
    void spend(std::size_t values, std::size_t offset) {
        if (values > budget_)
            fail(offset, "shared references expand the stream beyond " + std::to_string(valueBudget(graph_.bytes.size())) +
                             " values");
        budget_ -= values;
    }

    // The object a non-null reference names.
    const Object& target(ObjectRef ref) {
        const Object* object = graph_.find(ref.id);
        // This test must come first, as the next one dereferences the object. Callers handle id 0,
        // the null reference, before they get here.
        if (object == nullptr) fail(ref.offset, "reference to missing object " + std::to_string(ref.id));
        if (building_[graph_.indexOf(*object)])
            fail(ref.offset, "reference cycle back to object " + std::to_string(ref.id));
        return *object;
    }

    // Follows a reference and checks what it names. Only the argument that suits `kind` is
    // compared: `primitive` for primitive arrays, `classIndex` for records and record arrays,
    // neither for strings.
    const Object& expect(ObjectRef ref, ObjectKind kind, std::uint16_t classIndex, PrimitiveType primitive,
                         const std::string& expected) {
        const Object& object = target(ref);
        const bool matches = object.kind == kind &&
                             (kind == ObjectKind::String ||
                              (kind == ObjectKind::PrimitiveArray ? object.primitive == primitive
                                                                  : object.classIndex == classIndex));
        if (!matches)
            fail(ref.offset, "object " + std::to_string(ref.id) + " is " + describe(object) + ", expected " + expected);
        return object;
    }

    // The meaning of `first` depends on the kind: an index into graph_.members for a record, into
    // graph_.elements for a record array, and a byte position in the stream for strings and
    // primitive arrays.
    const MemberValue* members(const Object& record) const { return graph_.members.data() + record.first; }
    static std::int32_t i32(const MemberValue& m) { return static_cast<std::int32_t>(m.bits); }
    static float f32(const MemberValue& m) { return std::bit_cast<float>(m.bits); }

    SharedString string(ObjectRef ref) {
        if (ref.id == 0) return nullptr;
        const Object& object = expect(ref, ObjectKind::String, 0, PrimitiveType::None, "a string");
        // Held by reference so that the assignment below fills the cache. A null entry means the
        // string has not been built yet.
        SharedString& cached = strings_[graph_.indexOf(object)];
        if (!cached)
            cached = std::make_shared<const std::string>(
                reinterpret_cast<const char*>(graph_.bytes.data() + object.first), object.count);
        return cached;
    }

    template <class T>
    std::optional<std::vector<T>> primitives(ObjectRef ref, PrimitiveType type) {
        if (ref.id == 0) return std::nullopt;
        const Object& object = expect(ref, ObjectKind::PrimitiveArray, 0, type,
                                      type == PrimitiveType::Single ? "a Single array" : "an Int32 array");
        // Charged before the vector is allocated, so an expansion over the budget fails without
        // taking the memory.
        spend(object.count, ref.offset);
        std::vector<T> values(object.count);
        const std::uint8_t* data = graph_.bytes.data() + object.first;
        // The stream stores values in little-endian order, so on such a machine the block can be
        // copied as it is.
        if constexpr (std::endian::native == std::endian::little) {
            // An empty vector may return a null data(), which memcpy must not be given even for
            // zero bytes.
            if (object.count != 0) std::memcpy(values.data(), data, object.count * sizeof(T));
        } else {
            // Other machines assemble each value from its four bytes, lowest first: 01 02 00 00
            // gives 0x0201.
            for (std::size_t i = 0; i < values.size(); ++i) {
                const std::uint8_t* p = data + 4 * i;
                values[i] = std::bit_cast<T>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                             static_cast<std::uint32_t>(p[2]) << 16 |
                                             static_cast<std::uint32_t>(p[3]) << 24);
            }
        }
        return values;
    }

    template <class T>
    RecordArray<T> recordArray(ObjectRef ref, SaveClass elementClass) {
        if (ref.id == 0) return std::nullopt;
        const std::string elementName(saveSchema().classes[elementClass].name);
        const Object& array = expect(ref, ObjectKind::RecordArray, elementClass, PrimitiveType::None, elementName + "[]");
        // Each slot costs one value, null or not, and each record present costs one more below:
        // three slots with one null cost 5, before the contents of the records.
        spend(array.count, ref.offset);
        Building guard(*this, array);
        std::vector<std::optional<T>> elements(array.count);
        for (std::uint32_t i = 0; i < array.count; ++i) {
            const ObjectRef element = graph_.elements[array.first + i];
            // The slot stays disengaged, so a null keeps its position in the array.
            if (element.id == 0) continue;
            const Object& record = expect(element, ObjectKind::Record, elementClass, PrimitiveType::None, elementName);
            spend(1, element.offset);
            // Ends with each pass of the loop, so one record may fill several slots; each gets its
            // own copy.
            Building recordGuard(*this, record);
            // emplace creates the record with its defaults and returns a reference to it; the type
            // T selects the fill overload.
            fill(record, elements[i].emplace());
        }
        return elements;
    }

    // The indexes here and in the other overloads are positions in the class's member list, so
    // they must change together with the schema.
    void fill(const Object& record, SavedData& d) {
        const MemberValue* m = members(record);
        d.sTrains = recordArray<SavedTtrain>(m[0].ref, kSavedTtrain);
        d.sTP = recordArray<SavedTP>(m[1].ref, kSavedTP);
        d.sTJ = recordArray<SavedTJ>(m[2].ref, kSavedTJ);
        d.sMO = recordArray<SavedMapObject>(m[3].ref, kSavedMapObject);
        d.unitBudget = i32(m[4]);
        d.tel = i32(m[5]);
        d.mol = i32(m[6]);
        d.optHour = f32(m[7]);
        // Any nonzero value reads as true.
        d.optAdvTime = m[8].bits != 0;
        d.optWeather = i32(m[9]);
        d.lvlType = i32(m[10]);
        d.plrPosX = f32(m[11]);
        d.plrPosY = f32(m[12]);
        d.plrPosZ = f32(m[13]);
    }

    void fill(const Object& record, PlayerSave& p) {
        const MemberValue* m = members(record);
        p.cp = i32(m[0]);
        p.xp = i32(m[1]);
    }

    void fill(const Object& record, SavedTtrain& t) { t.savedT = recordArray<SavedTU>(members(record)[0].ref, kSavedTU); }

    void fill(const Object& record, SavedTU& u) {
        const MemberValue* m = members(record);
        u.name = string(m[0].ref);
        u.alg = i32(m[1]);
        u.dest = i32(m[2]);
        u.load = f32(m[3]);
        u.posX = f32(m[4]);
        u.posY = f32(m[5]);
        u.posZ = f32(m[6]);
        u.rotX = f32(m[7]);
        u.rotY = f32(m[8]);
        u.rotZ = f32(m[9]);
        u.rotW = f32(m[10]);
    }

    void fill(const Object& record, SavedTP& p) {
        const MemberValue* m = members(record);
        // In member order, so entry i takes m[i], and the scalars start at m[7].
        FloatArray* arrays[] = {&p.posX, &p.posY, &p.posZ, &p.rotX, &p.rotY, &p.rotZ, &p.rotW};
        for (int i = 0; i < 7; ++i) *arrays[i] = primitives<float>(m[i].ref, PrimitiveType::Single);
        p.radius = f32(m[7]);
        p.distanceBetweenPoints = f32(m[8]);
        p.pathAngle = f32(m[9]);
        p.pathDistance = f32(m[10]);
        p.direction = i32(m[11]);
        p.grade = f32(m[12]);
    }

    void fill(const Object& record, SavedTJ& j) {
        const MemberValue* m = members(record);
        j.name = string(m[0].ref);
        j.posX = f32(m[1]);
        j.posY = f32(m[2]);
        j.posZ = f32(m[3]);
        j.rotX = f32(m[4]);
        j.rotY = f32(m[5]);
        j.rotZ = f32(m[6]);
        j.rotW = f32(m[7]);
        j.sbPositions = primitives<std::int32_t>(m[8].ref, PrimitiveType::Int32);
    }

    void fill(const Object& record, SavedMapObject& o) {
        const MemberValue* m = members(record);
        o.id = i32(m[0]);
        o.posX = f32(m[1]);
        o.posY = f32(m[2]);
        o.posZ = f32(m[3]);
        o.rotX = f32(m[4]);
        o.rotY = f32(m[5]);
        o.rotZ = f32(m[6]);
        o.rotW = f32(m[7]);
    }

    const ObjectGraph& graph_;
    std::vector<bool> building_;
    // Keeping the pointer shared lets the writer store the text once again.
    std::vector<SharedString> strings_;  // per object index, so that one string object stays one pointer
    std::size_t budget_;
};

// Parses the bytes into a graph, then resolves it. T and rootClass must describe the same class:
// rootClass is what root() checks, while T selects the fill overload that reads the members.
template <class T>
ReadResult<T> read(std::span<const std::uint8_t> bytes, SaveClass rootClass) {
    ReadResult<T> result;
    ObjectGraph graph;
    ReadError error;
    if (!parseStream(bytes, saveSchema(), graph, error)) {
        result.error = error.message();
        result.errorOffset = error.offset;
        return result;
    }
    try {
        // The value is assigned only after root() returns, so a Failure part way leaves it empty.
        result.value = Resolver(graph).root<T>(rootClass);
    } catch (const Failure& failure) {
        result.error = ReadError{failure.offset, failure.reason}.message();
        result.errorOffset = failure.offset;
    }
    return result;
}

}  // namespace

ReadResult<SavedData> readSceneSave(std::span<const std::uint8_t> bytes) { return read<SavedData>(bytes, kSavedData); }

// A scene stream passed here is refused in root(), because its root object has another class.
ReadResult<PlayerSave> readPlayerSave(std::span<const std::uint8_t> bytes) {
    return read<PlayerSave>(bytes, kPlayerSave);
}

}  // namespace rc::storage
