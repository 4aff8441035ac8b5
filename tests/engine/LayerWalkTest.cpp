/*
 * Tests how the engine walks its layered TalBehave objects. teUpdateAll visits layers from low to
 * high, and each layer oldest first. The cases pin down what one pass sees when an Update deletes,
 * creates or drops objects in the middle of the walk. A Probe appends its name to Visits on every
 * Update and carries out its Script steps only the first time. It keeps Alive in step so a Delete
 * step can find its target by name. Each case runs two passes: the first shows the effect during
 * the walk, the second shows the lists that result.
 */
#include "engine/TalBehave.h"
#include "engine/TalEngine.h"

#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// What an object does in its first Update; each object acts once, so a second pass only visits.
struct Step {
    enum Kind { Delete, ReturnFalse, Create } kind;
    char target;
    // Only Create reads layer. ReturnFalse reads neither target nor layer.
    std::int32_t layer = 5;
};

std::string Visits;
std::map<char, std::vector<Step>> Script;

class Probe;
std::map<char, Probe*> Alive;

class Probe : public TalBehave {
public:
    Probe(char name, std::int32_t layer)
        : TalBehave(layer)
        , name(name)
    {
        // Registering here lets objects made by a Create step be deleted by later steps.
        Alive[name] = this;
    }
    ~Probe() override { Alive.erase(name); }

    bool Update() override
    {
        Visits += name;
        bool keep = true;
        for (const Step& step : Script[name]) {
            // Alive.at throws if the target is already gone, so a script may delete each name only
            // once.
            if (step.kind == Step::Delete)
                delete Alive.at(step.target);
            else if (step.kind == Step::ReturnFalse)
                keep = false;
            else
                new Probe(step.target, step.layer);
        }
        // Erasing after the steps makes any later Update only record the visit.
        Script.erase(name);
        // Returning false leaves removal to the walk. The "A returns false" case expects A in the
        // first pass and gone from the second.
        return keep;
    }
    void Draw() override {}

private:
    char name;
};

struct WalkCase {
    const char* what;
    std::vector<std::pair<char, std::int32_t>> objects;
    std::map<char, std::vector<Step>> script;
    std::string firstPass;
    std::string secondPass;
};

// Together the cases require three things. An object appended while later objects still wait in
// the walker's layer is reached in the same pass. One appended by the last object, or after the
// walker's only successor was deleted, waits for the next pass. New objects in higher layers are
// reached, while those in lower layers wait.
const WalkCase Cases[] = {
    {"empty layers", {}, {}, "", ""},
    {"oldest first", {{'A', 5}, {'B', 5}, {'C', 5}}, {}, "ABC", "ABC"},
    {"A deletes the next object B", {{'A', 5}, {'B', 5}, {'C', 5}}, {{'A', {{Step::Delete, 'B'}}}}, "AC", "AC"},
    {"A deletes the last object C", {{'A', 5}, {'B', 5}, {'C', 5}}, {{'A', {{Step::Delete, 'C'}}}}, "AB", "AB"},
    {"A returns false", {{'A', 5}, {'B', 5}, {'C', 5}}, {{'A', {{Step::ReturnFalse, 0}}}}, "ABC", "BC"},
    {"A appends D while B and C exist", {{'A', 5}, {'B', 5}, {'C', 5}}, {{'A', {{Step::Create, 'D'}}}}, "ABCD",
     "ABCD"},
    {"the last object D appends E: E waits",
     {{'A', 5}, {'B', 5}, {'C', 5}},
     {{'A', {{Step::Create, 'D'}}}, {'D', {{Step::Create, 'E'}}}},
     "ABCD",
     "ABCDE"},
    {"C appends E after D: E follows D",
     {{'A', 5}, {'B', 5}, {'C', 5}},
     {{'A', {{Step::Create, 'D'}}}, {'C', {{Step::Create, 'E'}}}},
     "ABCDE",
     "ABCDE"},
    {"A deletes its only successor, then appends D: D waits",
     {{'A', 5}, {'B', 5}},
     {{'A', {{Step::Delete, 'B'}, {Step::Create, 'D'}}}},
     "A",
     "AD"},
    {"a higher layer's new object is updated in the same pass",
     {{'A', 5}, {'B', 8}},
     {{'A', {{Step::Create, 'X', 8}}}},
     "ABX",
     "ABX"},
    {"a lower layer's new object waits for the next pass",
     {{'A', 5}, {'B', 8}},
     {{'A', {{Step::Create, 'X', 2}}}},
     "AB",
     "XAB"},
    {"a layer 12 object deleted from layer 0", {{'A', 0}, {'B', 12}}, {{'A', {{Step::Delete, 'B'}}}}, "A", "A"},
};

class LayerWalk : public ::testing::TestWithParam<WalkCase> {
protected:
    void SetUp() override
    {
        TalBehave::ClearLayers();
        Visits.clear();
        // Copied for each case because Update erases entries as it runs.
        Script = GetParam().script;
    }
    void TearDown() override { TalBehave::DeleteAll(); }
};

TEST_P(LayerWalk, VisitsAsTheWalkRuleSays)
{
    for (const auto& [name, layer] : GetParam().objects)
        new Probe(name, layer);
    TalEngine::teUpdateAll();
    EXPECT_EQ(Visits, GetParam().firstPass);
    Visits.clear();
    TalEngine::teUpdateAll();
    EXPECT_EQ(Visits, GetParam().secondPass);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayerWalk, ::testing::ValuesIn(Cases), [](const auto& info) {
    // Test names may hold only letters, digits and underscores, so every other character becomes
    // '_'.
    std::string name;
    for (const char* c = info.param.what; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

class Order : public TalBehave {
public:
    Order(std::int32_t layer, char name, std::string& log)
        : TalBehave(layer)
        , name(name)
        , log(log)
    {
    }
    ~Order() override { log += name; }
    bool Update() override { return true; }
    void PostUpdate() override { log += name; }
    void Draw() override { log += static_cast<char>(name - 'a' + 'A'); }

private:
    char name;
    std::string& log;
};

TEST(LayerWalk, PostUpdateAndDrawWalkOneLayerOldestFirstAndDeleteAllGoesLayerByLayer)
{
    TalBehave::ClearLayers();
    std::string log;
    new Order(12, 'c', log);
    new Order(5, 'b', log);
    new Order(0, 'a', log);
    new Order(5, 'd', log);
    TalEngine::tePostUpdateAll();
    // Layers ascend 0, 5, 12, and b precedes d within layer 5 because it was created first.
    EXPECT_EQ(log, "abdc");
    log.clear();
    TalBehave::DrawLayer(5);
    // Draw writes uppercase, so only B and D show that DrawLayer touches layer 5 alone.
    EXPECT_EQ(log, "BD");
    log.clear();
    TalBehave::DeleteAll();
    // Destructors log lowercase in the same layer-then-age order.
    EXPECT_EQ(log, "abdc");
    for (std::int32_t layer = 0; layer < TalBehave::LayerCount; ++layer) {
        EXPECT_EQ(TalBehave::Heads[layer], nullptr);
        EXPECT_EQ(TalBehave::Tails[layer], nullptr);
    }
}

}
