/*
 * Turns JSON into a tree of scene objects and back. Instantiate works in two passes: BuildTree
 * makes the objects and attaches their components, noting each with its JSON fields; then a
 * ReadVisitor fills those fields, when every object a path may name exists. A "view" node is
 * replaced by another file's tree, which LoadView reads and caches. The world's lifecycle is
 * suspended during both passes, and an error in either frees what was built. Write runs the other
 * way, with references turned into paths from the root.
 */
#include "engine/io/Prefab.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/JsonLimits.h"
#include "engine/io/Resources.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
using nlohmann::json;

// Carries the place in the file within its text. Instantiate catches it with the other exceptions,
// logs it and returns null.
class PrefabError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

float ReadFloat(const json& j, const std::string& what) {
    if (!j.is_number()) throw PrefabError(what + ": a number is expected");
    const double value = j.get<double>();
    // The negated comparison also refuses NaN, for which every <= is false. A number such as 1e300
    // fits a double but not a float, and converting it would be undefined.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        throw PrefabError(what + ": the number is out of range");
    return static_cast<float>(value);
}

int ReadInt(const json& j, const std::string& what) {
    // The parser stores non-negative whole numbers as unsigned, so both kinds are checked in their
    // own type: 3000000000 is above 2147483647 and fails. 2.0 is a floating-point number and fails
    // too, although it is whole.
    const bool fits = j.is_number_unsigned()  ? j.get<unsigned long long>() <= std::numeric_limits<int>::max()
                      : j.is_number_integer() ? j.get<long long>() >= std::numeric_limits<int>::min() &&
                                                    j.get<long long>() <= std::numeric_limits<int>::max()
                                              : false;
    if (!fits) throw PrefabError(what + ": an integer is expected");
    return j.get<int>();
}

Vec3 ReadVec(const json& j, const std::string& what) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) throw PrefabError(what + ": a vector [x, y(, z)] is expected");
    // A missing z becomes 0 instead of keeping the former value: [3, 4] gives (3, 4, 0).
    return {ReadFloat(j[0], what), ReadFloat(j[1], what), j.size() == 3 ? ReadFloat(j[2], what) : 0.0f};
}

Color ReadColor(const json& j, const std::string& what) {
    if (j.is_string()) {
        std::string text = j.get<std::string>();
        // Seven characters are "#" and three pairs, nine add the alpha pair. The digits are
        // checked here, so FromHex gets only well-formed text.
        bool hex = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                   text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!hex) throw PrefabError(what + ": a colour \"#RRGGBB[AA]\" is expected");
        return Color::FromHex(text.c_str());
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        throw PrefabError(what + ": a colour [r, g, b(, a)] is expected");
    return {ReadFloat(j[0], what), ReadFloat(j[1], what), ReadFloat(j[2], what),
            j.size() == 4 ? ReadFloat(j[3], what) : 1.0f};
}

SceneObject* FindInTree(SceneObject& pRoot, const std::string& pPath) {
    // Both forms name the root itself; PathOf writes the first of them.
    if (pPath == "." || pPath.empty()) return &pRoot;
    return pRoot.Find(pPath);
}

// Assigns the object, or the first of its components that fits the reference.
bool AssignTarget(SceneObject& pTarget, std::string_view pKind, const std::function<bool(Object*)>& pAssign) {
    if (pKind == "SceneObject") return pAssign(&pTarget);
    // The reference decides what fits: pAssign returns false for a component of the wrong type,
    // and the next one is tried.
    for (auto& c : pTarget.Components())
        if (c->IsAlive() && pAssign(c.get())) return true;
    return false;
}

// Reads a component's fields; every object of the tree exists already, so references resolve at once.
class ReadVisitor final : public FieldVisitor {
public:
    // The fields and the root are held by reference, so the visitor must not outlive them;
    // Instantiate makes one for each component and drops it after its Reflect call.
    ReadVisitor(const json& pFields, SceneObject& pRoot, std::string pWhere)
        : mFields(pFields), mRoot(pRoot), mWhere(std::move(pWhere)) {}

    void Field(std::string_view n, bool& v) override {
        // A field the file does not mention keeps the value the component already has. The other
        // overloads follow the same rule.
        if (auto* j = Find(n)) {
            if (!j->is_boolean()) throw PrefabError(What(n) + ": true or false is expected");
            v = j->get<bool>();
        }
    }
    void Field(std::string_view n, int& v) override {
        if (auto* j = Find(n)) { v = ReadInt(*j, What(n)); }
    }
    void Field(std::string_view n, float& v) override {
        if (auto* j = Find(n)) v = ReadFloat(*j, What(n));
    }
    void Field(std::string_view n, std::string& v) override {
        if (auto* j = Find(n)) {
            if (!j->is_string()) throw PrefabError(What(n) + ": a text is expected");
            v = j->get<std::string>();
        }
    }
    void Field(std::string_view n, Vec2& v) override {
        // Goes through ReadVec, so a third number is accepted and dropped, unlike in ReadVec2,
        // which takes exactly two.
        if (auto* j = Find(n)) v = ReadVec(*j, What(n)).XY();
    }
    void Field(std::string_view n, Vec3& v) override {
        if (auto* j = Find(n)) v = ReadVec(*j, What(n));
    }
    void Field(std::string_view n, Color& v) override {
        if (auto* j = Find(n)) v = ReadColor(*j, What(n));
    }
    void Field(std::string_view n, std::vector<int>& v) override {
        ReadList(n, v, [&](const json& e) { return ReadInt(e, What(n)); });
    }
    void Field(std::string_view n, std::vector<float>& v) override {
        ReadList(n, v, [&](const json& e) { return ReadFloat(e, What(n)); });
    }
    void Field(std::string_view n, std::vector<std::string>& v) override {
        ReadList(n, v, [&](const json& e) {
            if (!e.is_string()) throw PrefabError(What(n) + ": texts are expected");
            return e.get<std::string>();
        });
    }
    void Field(std::string_view n, std::vector<Vec3>& v) override {
        ReadList(n, v, [&](const json& e) { return ReadVec(e, What(n)); });
    }
    void Reference(std::string_view n, RefField& pRef) override {
        const json* j = Find(n);
        if (!j) return;
        // An explicit null clears the reference, while a missing key, handled above, leaves it as
        // it was.
        if (j->is_null()) {
            pRef.Assign(nullptr);
            return;
        }
        Resolve(What(n), *j, pRef.TargetKind(), [&](Object* t) { return pRef.Assign(t); });
    }
    void References(std::string_view n, RefListField& pRefs) override {
        const json* j = Find(n);
        if (!j) return;
        if (!j->is_array()) throw PrefabError(What(n) + ": a list of paths is expected");
        // Sized before the loop so that AssignAt has a slot for each entry; null entries keep
        // their place and later indexes do not shift.
        pRefs.Resize(j->size());
        for (size_t i = 0; i < j->size(); ++i) {
            if ((*j)[i].is_null()) {
                pRefs.AssignAt(i, nullptr);
                continue;
            }
            Resolve(What(n) + "[" + std::to_string(i) + "]", (*j)[i], pRefs.TargetKind(),
                    [&](Object* t) { return pRefs.AssignAt(i, t); });
        }
    }

    // Fields of the file that the component does not have: a misspelt name would leave a reference unbound.
    std::vector<std::string> Unvisited() const {
        std::vector<std::string> out;
        for (auto it = mFields.begin(); it != mFields.end(); ++it)
            if (!mVisited.count(it.key())) out.push_back(it.key());
        return out;
    }

private:
    const json* Find(std::string_view n) {
        // Noted even when the file lacks the field: the set holds the names the component asked
        // for, and Unvisited compares the file's keys with it. A field read without Find would be
        // reported as unknown.
        mVisited.insert(std::string(n));
        auto it = mFields.find(std::string(n));
        return it == mFields.end() ? nullptr : &*it;
    }
    std::string What(std::string_view n) const { return mWhere + "." + std::string(n); }
    template <class T, class F> void ReadList(std::string_view n, std::vector<T>& v, F read) {
        const json* j = Find(n);
        if (!j) return;
        if (!j->is_array()) throw PrefabError(What(n) + ": a list is expected");
        // Collected apart and moved in at the end, so an entry that fails half-way leaves the
        // component's list unchanged.
        std::vector<T> out;
        for (auto& e : *j)
            out.push_back(read(e));
        v = std::move(out);
    }
    void Resolve(const std::string& what, const json& j, std::string_view kind,
                 const std::function<bool(Object*)>& assign) {
        if (!j.is_string()) throw PrefabError(what + ": a path is expected");
        SceneObject* target = FindInTree(mRoot, j.get<std::string>());
        if (!target) throw PrefabError(what + ": no object at \"" + j.get<std::string>() + "\"");
        // The object exists but has nothing of the wanted kind, which gets a message of its own,
        // apart from a wrong path.
        if (!AssignTarget(*target, kind, assign))
            throw PrefabError(what + ": \"" + j.get<std::string>() + "\" has no " + std::string(kind));
    }

    const json& mFields;
    SceneObject& mRoot;
    std::string mWhere;
    std::set<std::string> mVisited;
};

// Writes a component's fields; references become paths inside the tree.
class WriteVisitor final : public FieldVisitor {
public:
    WriteVisitor(json& pOut, const SceneObject& pRoot, std::string pWhere)
        : mOut(pOut), mRoot(pRoot), mWhere(std::move(pWhere)) {}
    // The values arrive as non-const references because reading and writing share one visitor
    // interface; here they are only read.
    void Field(std::string_view n, bool& v) override { mOut[std::string(n)] = v; }
    void Field(std::string_view n, int& v) override { mOut[std::string(n)] = v; }
    void Field(std::string_view n, float& v) override { mOut[std::string(n)] = v; }
    void Field(std::string_view n, std::string& v) override { mOut[std::string(n)] = v; }
    void Field(std::string_view n, Vec2& v) override { mOut[std::string(n)] = json::array({v.x, v.y}); }
    void Field(std::string_view n, Vec3& v) override { mOut[std::string(n)] = json::array({v.x, v.y, v.z}); }
    void Field(std::string_view n, Color& v) override { mOut[std::string(n)] = json::array({v.r, v.g, v.b, v.a}); }
    void Field(std::string_view n, std::vector<int>& v) override { mOut[std::string(n)] = v; }
    void Field(std::string_view n, std::vector<float>& v) override { mOut[std::string(n)] = v; }
    void Field(std::string_view n, std::vector<std::string>& v) override { mOut[std::string(n)] = v; }
    void Field(std::string_view n, std::vector<Vec3>& v) override {
        // Begun as an array so that an empty list is written as [] and not as null, which ReadList
        // would refuse.
        json list = json::array();
        for (auto& p : v)
            list.push_back(json::array({p.x, p.y, p.z}));
        mOut[std::string(n)] = list;
    }
    void Reference(std::string_view n, RefField& pRef) override { mOut[std::string(n)] = PathOf(n, pRef.Target()); }
    void References(std::string_view n, RefListField& pRefs) override {
        json list = json::array();
        for (size_t i = 0; i < pRefs.Size(); ++i)
            list.push_back(PathOf(n, pRefs.TargetAt(i)));
        mOut[std::string(n)] = list;
    }

private:
    json PathOf(std::string_view n, Object* pTarget) const {
        if (!pTarget) return nullptr;
        const SceneObject* object = dynamic_cast<const SceneObject*>(pTarget);
        // A component is written as the path of its owner, without its type. On reading,
        // AssignTarget takes the first component there that fits, so with two of one kind on an
        // object the path does not tell which was meant.
        if (!object)
            if (auto* component = dynamic_cast<const Component*>(pTarget)) object = component->Owner();
        if (object == &mRoot) return ".";
        // A path can only lead downwards from the root, so a target elsewhere has no form in the
        // file.
        if (!object || !object->IsDescendantOf(&mRoot)) {
            Log::Warning("Prefab: " + mWhere + "." + std::string(n) + " points outside the tree; written as null");
            return nullptr;
        }
        return object->PathFrom(&mRoot);
    }
    json& mOut;
    const SceneObject& mRoot;
    std::string mWhere;
};

// A component attached in the first pass that waits for its fields. Both pointers are borrowed:
// the object owns the component, and the JSON must stay in memory until the second pass is over.
struct Built {
    Component* component;
    const json* fields;
    std::string where;
    SceneObject* fileRoot; // references resolve from the root of the file the component was written in
};

// Named builders of procedural pieces.
std::map<std::string, Prefab::Builder, std::less<>>& Builders() {
    // Made on first use, so builders can be registered even during static initialisation.
    static std::map<std::string, Prefab::Builder, std::less<>> sBuilders;
    return sBuilders;
}

// Compared with the length of viewStack, whose first entry is the source itself, so at most 15
// includes can be open inside it.
constexpr int kMaxViewDepth = 16;
// Deepest nesting of objects in one tree, included views counted (the builder recurses per level).
constexpr int kMaxObjectDepth = 256;

struct BuildState {
    std::vector<Built> built;
    SceneObject* root = nullptr;        // the first object made, so that a failure half-way can free the partial tree
    std::vector<std::string> viewStack; // the view files being built, outermost first: includes may not loop
    std::vector<std::shared_ptr<const json>> loaded; // the included files' trees, alive until the fields are read
    int depth = 0;                                   // objects being built, outermost first
};

// Counts one level of objects while it is built.
struct DepthScope {
    explicit DepthScope(BuildState& pState) : state(pState) {
        // When this throws, the destructor does not run and the count stays raised; the error ends
        // the whole build, so nobody reads it again.
        if (++state.depth > kMaxObjectDepth)
            throw PrefabError(state.viewStack.back() + ": objects nested deeper than " +
                              std::to_string(kMaxObjectDepth) + " levels");
    }
    ~DepthScope() { --state.depth; }
    BuildState& state;
};

Vec2 ReadVec2(const json& j, const std::string& what) {
    if (!j.is_array() || j.size() != 2) throw PrefabError(what + ": a vector [x, y] is expected");
    return {ReadFloat(j[0], what), ReadFloat(j[1], what)};
}

// "rect": {"anchor" | "anchorMin" + "anchorMax", "pivot", "pos", "size"} or {"stretch": true} (fills the parent).
void ReadRect(const json& pRect, SceneObject& pObject, const std::string& pWhere) {
    if (!pRect.is_object()) throw PrefabError(pWhere + ": an object is expected");
    static const std::set<std::string> kKeys{"anchor", "anchorMin", "anchorMax", "pivot", "pos", "size", "stretch"};
    // Unknown keys are refused before anything is applied, so a misspelt one is reported instead
    // of being silently without effect.
    for (auto it = pRect.begin(); it != pRect.end(); ++it)
        if (!kKeys.count(it.key())) throw PrefabError(pWhere + ": unknown key \"" + it.key() + "\"");
    RectTransform* rect = RectTransform::Of(&pObject);
    // Comes first, so that the anchors read back below are the stretched ones and the other keys
    // can still change them.
    if (auto it = pRect.find("stretch"); it != pRect.end()) {
        if (!it->is_boolean()) throw PrefabError(pWhere + ".stretch: true or false is expected");
        if (it->get<bool>()) rect->StretchToParent();
    }
    // Starting from the present anchors lets a file give only one of them. The single "anchor"
    // sets both, then the specific keys win: "anchor" [0, 0] with "anchorMax" [1, 0] gives a
    // minimum of (0, 0) and a maximum of (1, 0).
    Vec2 anchorMin = rect->AnchorMin(), anchorMax = rect->AnchorMax();
    if (auto it = pRect.find("anchor"); it != pRect.end()) anchorMin = anchorMax = ReadVec2(*it, pWhere + ".anchor");
    if (auto it = pRect.find("anchorMin"); it != pRect.end()) anchorMin = ReadVec2(*it, pWhere + ".anchorMin");
    if (auto it = pRect.find("anchorMax"); it != pRect.end()) anchorMax = ReadVec2(*it, pWhere + ".anchorMax");
    rect->SetAnchors(anchorMin, anchorMax);
    if (auto it = pRect.find("pivot"); it != pRect.end()) rect->SetPivot(ReadVec2(*it, pWhere + ".pivot"));
    if (auto it = pRect.find("size"); it != pRect.end()) rect->SetSizeDelta(ReadVec2(*it, pWhere + ".size"));
    if (auto it = pRect.find("pos"); it != pRect.end()) rect->SetAnchoredPosition(ReadVec2(*it, pWhere + ".pos"));
}

// Declared ahead because BuildView and BuildTree call each other.
SceneObject* BuildTree(const json& pNode, SceneObject* pParent, const std::string& pWhere, SceneObject* pFileRoot,
                       int pLayer, BuildState& pState);

// The node's "active" and "layer" keys, when present, onto the object.
void ReadActiveAndLayer(const json& pNode, SceneObject& pObject, const std::string& pWhere) {
    if (auto it = pNode.find("active"); it != pNode.end()) {
        if (!it->is_boolean()) throw PrefabError(pWhere + ".active: true or false is expected");
        pObject.SetActive(it->get<bool>());
    }
    if (auto it = pNode.find("layer"); it != pNode.end()) {
        // A value that is not a text becomes -1 and fails with the same message as an unknown
        // name.
        int layer = it->is_string() ? Layers::NameToLayer(it->get<std::string>()) : -1;
        if (layer < 0) throw PrefabError(pWhere + ".layer: no layer named " + it->dump());
        pObject.SetLayer(layer);
    }
}

// A view (or prefab) file's parsed tree, kept with the text it was parsed from: a scene built again reads its views
// but does not parse them again while their text stays the same. The most recently used are kept, up to
// kKeptViewTextBytes of text (a level's own file, used once, does not pile up). None when the file is missing or
// invalid (logged).
constexpr size_t kKeptViewTextBytes = 128 << 10;

// The text is loaded on each call, since only comparing it shows whether the kept tree still
// holds. The shared pointer lets a caller go on using a tree after the cache has dropped it.
std::shared_ptr<const json> LoadView(const std::string& pPath) {
    struct Parsed {
        std::string text;
        std::shared_ptr<const json> tree;
        uint64_t lastUse = 0;
    };
    static std::map<std::string, Parsed> parsed;
    static size_t keptBytes = 0;
    static uint64_t uses = 0;
    auto forget = [](std::map<std::string, Parsed>::iterator pEntry) {
        // The size has to be taken off while the entry still exists; keptBytes is always the sum
        // of the kept texts.
        keptBytes -= pEntry->second.text.size();
        parsed.erase(pEntry);
    };
    std::optional<std::string> text = Resources::LoadText(pPath);
    auto kept = parsed.find(pPath);
    if (kept != parsed.end()) {
        if (text && kept->second.text == *text) {
            kept->second.lastUse = ++uses;
            return kept->second.tree;
        }
        // The text has changed or is gone. Dropping the entry here also keeps its size from being
        // counted on top of the new one stored below.
        forget(kept);
    }
    if (!text) return nullptr;
    std::shared_ptr<const json> tree;
    try {
        tree = std::make_shared<const json>(ParseBoundedJson(*text));
    } catch (const std::exception& e) {
        Log::Error("Resource " + pPath + " is not valid JSON: " + e.what());
        return nullptr;
    }
    // A text larger than the whole budget is returned without being kept; storing it would push
    // out every entry, itself included.
    if (text->size() > kKeptViewTextBytes) return tree;
    // Counted before the next line moves the text away.
    keptBytes += text->size();
    parsed[pPath] = {std::move(*text), tree, ++uses};
    // With 100 KiB kept, a new text of 60 KiB makes 160, over the 128 allowed, so the least
    // recently used entries go until the rest fits. The new entry has the highest lastUse and fits
    // alone, so it is never the one dropped.
    while (keptBytes > kKeptViewTextBytes) {
        auto oldest = std::min_element(parsed.begin(), parsed.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        forget(oldest);
    }
    return tree;
}

// {"view": path, ...overrides}: the file's tree, built here; its own references resolve inside it.
SceneObject* BuildView(const json& pNode, SceneObject* pParent, const std::string& pWhere, int pLayer,
                       BuildState& pState) {
    static const std::set<std::string> kOverrides{"view", "name", "active", "layer", "rect"};
    // The included file decides all else about its tree, so a key such as "children" beside "view"
    // is an error and not a merge.
    for (auto it = pNode.begin(); it != pNode.end(); ++it)
        if (!kOverrides.count(it.key()))
            throw PrefabError(pWhere + ": \"" + it.key() +
                              "\" cannot stand beside \"view\" (name, active, layer, rect can)");
    if (!pNode["view"].is_string()) throw PrefabError(pWhere + ".view: a resource path is expected");
    std::string path = pNode["view"].get<std::string>();
    // The stack holds only the views open at this moment. Two siblings may include the same view,
    // but a view that leads back to itself, such as a to b to a, is stopped here.
    if (std::find(pState.viewStack.begin(), pState.viewStack.end(), path) != pState.viewStack.end())
        throw PrefabError(pWhere + ": view \"" + path + "\" includes itself");
    if (static_cast<int>(pState.viewStack.size()) >= kMaxViewDepth)
        throw PrefabError(pWhere + ": views nested deeper than " + std::to_string(kMaxViewDepth));
    std::shared_ptr<const json> tree = LoadView(path);
    if (!tree) throw PrefabError(pWhere + ": no view file \"" + path + "\"");
    // The noted components point into this tree, and the cache may drop it before their fields are
    // read, so the state shares ownership.
    pState.loaded.push_back(tree);
    pState.viewStack.push_back(path);
    // A null file root makes the view's top object the root for its own references, and the path
    // starts the place names, so errors point into the included file.
    SceneObject* object = BuildTree(*tree, pParent, path, nullptr, pLayer, pState);
    pState.viewStack.pop_back();
    std::string where = pWhere + "/" + object->Name();
    if (auto it = pNode.find("name"); it != pNode.end()) {
        if (!it->is_string()) throw PrefabError(where + ".name: a text is expected");
        object->SetName(it->get<std::string>());
    }
    // Applied after the file's own keys, so the including node has the last word.
    ReadActiveAndLayer(pNode, *object, where);
    if (auto it = pNode.find("rect"); it != pNode.end()) ReadRect(*it, *object, where + ".rect");
    return object;
}

// pFileRoot: the root of the file this node belongs to (nullptr: this node is that root). An object without a
// "layer" takes pLayer, its parent's.
SceneObject* BuildTree(const json& pNode, SceneObject* pParent, const std::string& pWhere, SceneObject* pFileRoot,
                       int pLayer, BuildState& pState) {
    if (!pNode.is_object()) throw PrefabError(pWhere + ": an object is expected");
    // A view node makes no object of its own and takes no level; the top node of its file is
    // counted when BuildTree runs for it.
    if (pNode.contains("view")) return BuildView(pNode, pParent, pWhere, pLayer, pState);
    DepthScope depth(pState);
    static const std::set<std::string> kKeys{"name",       "active",   "layer",   "transform", "rect",
                                             "components", "children", "builder", "args"};
    // A name that is not a text makes the JSON library throw, which ends the build like any other
    // error.
    std::string name = pNode.value("name", std::string("Object"));
    std::string where = pWhere + "/" + name;
    for (auto it = pNode.begin(); it != pNode.end(); ++it)
        if (!kKeys.count(it.key())) throw PrefabError(where + ": unknown key \"" + it.key() + "\"");
    SceneObject* object = SceneObject::Create(name, pParent);
    // Set as soon as the object exists, before the steps below can throw. Later objects hang
    // beneath the first, so freeing that one is enough.
    if (!pState.root) pState.root = object;
    SceneObject* fileRoot = pFileRoot ? pFileRoot : object;
    // The inherited layer goes in first, and the node's own "layer" key then replaces it.
    object->SetLayer(pLayer);
    ReadActiveAndLayer(pNode, *object, where);
    if (auto it = pNode.find("transform"); it != pNode.end()) {
        Transform& t = object->transform();
        // Parts that are left out keep the values the new object started with.
        if (it->contains("position")) t.localPosition = ReadVec((*it)["position"], where + ".transform.position");
        if (it->contains("rotation")) t.localEulerAngles = ReadVec((*it)["rotation"], where + ".transform.rotation");
        if (it->contains("scale")) t.localScale = ReadVec((*it)["scale"], where + ".transform.scale");
    }
    if (auto it = pNode.find("rect"); it != pNode.end()) ReadRect(*it, *object, where + ".rect");
    if (auto it = pNode.find("components"); it != pNode.end()) {
        if (!it->is_array()) throw PrefabError(where + ".components: a list is expected");
        for (auto& entry : *it) {
            // A missing type is looked up as an empty name and reported as unknown.
            std::string type = entry.value("type", std::string());
            std::unique_ptr<Component> component = ComponentRegistry::Create(type);
            if (!component) throw PrefabError(where + ": unknown component type \"" + type + "\"");
            // Set before attaching, so the object receives the component with its final enabled
            // state.
            if (auto enabled = entry.find("enabled"); enabled != entry.end() && enabled->is_boolean())
                component->SetEnabled(enabled->get<bool>());
            // The object owns the component from here on; the raw pointer only serves the second
            // pass.
            Component* raw = object->AttachComponent(std::move(component));
            // Static because its address is kept in the state, well beyond this loop.
            static const json kNoFields = json::object();
            auto fields = entry.find("fields");
            if (fields != entry.end() && !fields->is_object())
                throw PrefabError(where + "<" + type + ">.fields: an object is expected");
            // The fields are not read yet: a path in them may name a child or sibling that is
            // still to be built.
            pState.built.push_back(
                {raw, fields == entry.end() ? &kNoFields : &*fields, where + "<" + type + ">", fileRoot});
        }
    }
    if (auto it = pNode.find("builder"); it != pNode.end()) {
        if (!it->is_string()) throw PrefabError(where + ".builder: a name is expected");
        // The builder runs after the node's components are attached but before their fields are
        // read, so it finds them without the file's values. Objects it adds can be named by
        // references, since those are resolved later.
        auto builder = Builders().find(it->get<std::string>());
        if (builder == Builders().end()) throw PrefabError(where + ": no builder named " + it->dump());
        static const json kNoArgs = json::object();
        auto args = pNode.find("args");
        try {
            builder->second(*object, args == pNode.end() ? kNoArgs : *args);
        } catch (const std::exception& e) { throw PrefabError(where + ": builder " + it->dump() + ": " + e.what()); }
    }
    if (auto it = pNode.find("children"); it != pNode.end()) {
        if (!it->is_array()) throw PrefabError(where + ".children: a list is expected");
        for (auto& child : *it)
            BuildTree(child, object, where, fileRoot, object->Layer(), pState);
    }
    return object;
}

// Writes plain nodes only. What came from a view, a builder or the "rect" shorthand is not turned
// back into those keys: the objects are written out in full, and BuildTree can read the result
// without the other files.
json WriteTree(const SceneObject& pObject, const SceneObject& pRoot) {
    json node;
    node["name"] = pObject.Name();
    node["active"] = pObject.ActiveSelf();
    node["layer"] = Layers::LayerToName(pObject.Layer());
    const Transform& t = pObject.transform();
    node["transform"] = {{"position", json::array({t.localPosition.x, t.localPosition.y, t.localPosition.z})},
                         {"rotation", json::array({t.localEulerAngles.x, t.localEulerAngles.y, t.localEulerAngles.z})},
                         {"scale", json::array({t.localScale.x, t.localScale.y, t.localScale.z})}};
    json components = json::array();
    for (auto& c : pObject.Components()) {
        // Destroyed components can still be in the list; they are left out, as are destroyed
        // children below.
        if (!c->IsAlive()) continue;
        json fields = json::object();
        WriteVisitor writer(fields, pRoot, pObject.PathFrom(&pRoot) + "<" + std::string(c->TypeName()) + ">");
        c->Reflect(writer);
        json entry = {{"type", std::string(c->TypeName())}, {"fields", fields}};
        // Written only when false, as a missing key leaves a new component's state alone on
        // reading.
        if (!c->Enabled()) entry["enabled"] = false;
        components.push_back(entry);
    }
    node["components"] = components;
    json children = json::array();
    for (size_t i = 0; i < pObject.ChildCount(); ++i)
        if (pObject.Child(i)->IsAlive()) children.push_back(WriteTree(*pObject.Child(i), pRoot));
    node["children"] = children;
    return node;
}
} // namespace

SceneObject* Prefab::Instantiate(const json& pPrefab, SceneObject* pParent, const std::string& pSourceName,
                                 std::string* pError) {
    // A missing world throws, while faults in the prefab are logged, copied to pError and answered
    // with null.
    World* world = World::Current();
    if (!world) throw std::logic_error("Prefab::Instantiate needs a running engine");
    BuildState state;
    // The source opens the stack, so a file that includes its own path is caught, and DepthScope
    // always has a name to report.
    state.viewStack.push_back(pSourceName);
    // Held back until the fields are filled, so that no component starts with unset values or
    // references. Both ways out of the function must resume it.
    world->SuspendLifecycle();
    try {
        BuildTree(pPrefab, pParent, pSourceName, nullptr, Layers::Default, state);
        // The second pass: all objects, those of views and builders included, exist by now, so a
        // path may point forwards as well as back.
        for (Built& b : state.built) {
            ReadVisitor reader(*b.fields, *b.fileRoot, b.where);
            b.component->Reflect(reader);
            // Checked after Reflect, when the component has asked for all its fields. Only the
            // first leftover is named, and it fails the whole prefab.
            if (auto unknown = reader.Unvisited(); !unknown.empty())
                throw PrefabError(b.where + "." + unknown.front() + ": the component has no such field");
        }
    } catch (const std::exception& e) {
        std::string message = "Prefab " + pSourceName + " cannot be built: " + e.what();
        Log::Error(message);
        if (pError) *pError = message;
        // Nothing of a broken tree stays: it is freed without ever having been started.
        world->ResumeLifecycle(nullptr);
        // The root is null when the first node failed before its object was made.
        if (state.root) world->DestroyImmediate(state.root);
        return nullptr;
    }
    world->ResumeLifecycle(state.root);
    return state.root;
}

// Registering a name again replaces the earlier builder.
void Prefab::RegisterBuilder(const std::string& pName, Builder pBuilder) { Builders()[pName] = std::move(pBuilder); }

json Prefab::Write(const SceneObject& pRoot) { return WriteTree(pRoot, pRoot); }

std::shared_ptr<PrefabAsset> PrefabAsset::Load(const std::string& pPath) {
    // Only the JSON syntax and nesting are checked at this point; unknown keys, types or paths
    // come to light in Instantiate.
    std::shared_ptr<const json> data = LoadView(pPath);
    if (!data) {
        Log::Error("Prefab missing: " + pPath);
        return nullptr;
    }
    auto asset = std::make_shared<PrefabAsset>();
    asset->path = pPath;
    asset->data = *data; // its own copy: an asset's data may be edited
    return asset;
}

SceneObject* PrefabAsset::Instantiate(SceneObject* pParent, std::string* pError) const {
    // Each call builds a new tree from the same data. The asset's path serves as the source name,
    // which lets an include of this same file be recognised as a loop.
    return Prefab::Instantiate(data, pParent, path, pError);
}

} // namespace engine
