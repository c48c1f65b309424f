// The double-resolution pack changes pixels, never layout: the same play on
// a large screen dumps the same scene graph from either pack.
#include <filesystem>

#include "GameFixture.h"
#include "core/Assets.h"
#include "core/Menu.h"
#include "core/Texture.h"
#include "core/TextureCache.h"
#include "studio/MakeUpLayer.h"

using namespace eng;

namespace {

class DoublePackTest : public GameFixture {
protected:
    void launchWithPack(int pack) {
        platform.reset();
        PlatformOptions o;
        o.size = {1536, 2048};
        o.assets = ASSET_PACK_DIR;
        o.pack = pack;
        o.headless = true;
        platform = std::make_unique<HeadlessPlatform>(o);
        std::string error;
        ASSERT_TRUE(platform->launch(dressupNativeInit, &error)) << error;
    }

    // Dumps of the title screen, and of each studio board with an item of
    // one of its categories on.
    std::vector<std::string> play() {
        std::vector<std::string> dumps;
        step(5);
        dumps.push_back(platform->dump());
        MakeUpLayer* studio = showNew<MakeUpLayer>();
        if (!studio) return dumps;
        step(40);
        tap(studio->hairButton);
        step(40);
        tap(studio->hairThumb2);
        dumps.push_back(platform->dump());
        for (int board = 1; board <= 2; ++board) {
            tap(studio->nextButton);
            step(60);
            if (board == 1) {
                tap(studio->dressesButton);
                step(40);
                tap(studio->dressThumb3);
            }
            dumps.push_back(platform->dump());
        }
        return dumps;
    }
};

TEST_F(DoublePackTest, EitherPackGivesTheSameSceneGraphOnALargeScreen) {
    ASSERT_TRUE(std::filesystem::is_directory(std::string(ASSET_PACK_DIR) + "-2x")) << "no double pack was built";
    launchWithPack(1);
    EXPECT_EQ(assets::doubleFolder(), "");
    const std::vector<std::string> ordinary = play();
    launchWithPack(2);
    EXPECT_NE(assets::doubleFolder(), "");
    const std::vector<std::string> doubled = play();
    ASSERT_EQ(ordinary.size(), 4u);
    ASSERT_EQ(doubled.size(), ordinary.size());
    for (size_t i = 0; i < ordinary.size(); ++i) EXPECT_EQ(doubled[i], ordinary[i]) << "dump " << i;
    // The pictures really came from the double pack.
    Texture* panel = TextureCache::instance().addImage("box2.png");
    EXPECT_EQ(panel->contentScale(), 2);
    EXPECT_EQ(panel->pixelsWide(), 2 * int(panel->contentSize().width));
}

}  // namespace
