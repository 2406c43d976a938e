// The recent-file list and the dealer information as the desktop program's menu and dialog
// use them, on a configuration of the test's own.

#include "platform/config/ConfigStore.h"
#include "platform/config/DealerInfoAccess.h"
#include "platform/config/LanguageTable.h"
#include "platform/config/ProductConfig.h"
#include "platform/config/RecentFileList.h"

#include "tests/support/ScopedConfig.h"

#include <gtest/gtest.h>

namespace trelk::config {
namespace {

class RecentFileListTest : public ::testing::Test {
protected:
    testing::ScopedConfig m_config{"/nonexistent"};
};

TEST_F(RecentFileListTest, KeepsFourNewestFirstWithoutDuplicatesAcrossInstances)
{
    RecentFileList list;
    for (const char* path : {"/p/a.ky0", "/p/b.ky0", "/p/c.ky0", "/p/d.ky0", "/p/e.ky0", "/p/c.ky0"})
        ASSERT_TRUE(list.Add(path));
    EXPECT_EQ(list.Files(), (std::vector<std::string>{"/p/c.ky0", "/p/e.ky0", "/p/d.ky0", "/p/b.ky0"}));
    // Another instance reads what was written.
    RecentFileList other;
    other.Load();
    EXPECT_EQ(other.Files(), list.Files());
    ASSERT_TRUE(other.Remove("/p/e.ky0"));
    list.Load();
    EXPECT_EQ(list.Files(), (std::vector<std::string>{"/p/c.ky0", "/p/d.ky0", "/p/b.ky0"}));
}

TEST_F(RecentFileListTest, ADamagedUserHiveGivesAnEmptyListAndIsNotOverwritten)
{
    m_config.WriteUserFile("this is [not a hive\n");
    RecentFileList list;
    list.Load();
    EXPECT_TRUE(list.Files().empty());
    EXPECT_FALSE(list.Add("/p/a.ky0"));
}

class DealerInfoAccessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_config.Store().CreateUserKey(LanguageKey("English"))); }
    void SetUser(const char* name, const std::string& text)
    {
        ASSERT_TRUE(m_config.Store().SetUserMultiString(LanguageKey("English"), name, {text}));
    }
    testing::ScopedConfig m_config{"/nonexistent"};
};

TEST_F(DealerInfoAccessTest, RefusalsCarryTheirMessages)
{
    EXPECT_EQ(LoadDealerInfoForDialog("").messageId, 264);
    EXPECT_EQ(LoadDealerInfoForDialog("German").messageId, 373);
    // Values missing: 263.
    EXPECT_EQ(LoadDealerInfoForDialog("English").messageId, 263);
    SetUser(kDealerInfoLeftValue, "left");
    SetUser(kDealerInfoMiddleValue, "middle");
    SetUser(kDealerInfoRightValue, "right");
    const DealerInfoLoad load = LoadDealerInfoForDialog("English");
    EXPECT_EQ(load.messageId, 0);
    EXPECT_EQ(load.info.left, "left");
    EXPECT_EQ(load.info.middle, "middle");
    EXPECT_EQ(load.info.right, "right");
}

TEST_F(DealerInfoAccessTest, ATextOf251CharactersFitsAndOneMoreDoesNot)
{
    SetUser(kDealerInfoLeftValue, "l");
    SetUser(kDealerInfoMiddleValue, "m");
    // 251 UTF-16 units are 502 bytes: the buffer holds them; 252 (504 bytes) do not fit.
    SetUser(kDealerInfoRightValue, std::string(251, 'x'));
    EXPECT_EQ(LoadDealerInfoForDialog("English").messageId, 0);
    SetUser(kDealerInfoRightValue, std::string(250, 'x') + "\xC3\xA9\xC3\xA9");
    EXPECT_EQ(LoadDealerInfoForDialog("English").messageId, 375);
}

TEST_F(DealerInfoAccessTest, StoredTextsReadBackUnchanged)
{
    DealerInfo info{std::string(248, 'a') + "\r\n", "Phone:\r\nFax:", "\xC3\xA9t\xC3\xA9"};
    ASSERT_EQ(StoreDealerInfoFromDialog("English", info), 0);
    EXPECT_EQ(Utf16ByteSize(info.left), 500u);
    const DealerInfoLoad load = LoadDealerInfoForDialog("English");
    ASSERT_EQ(load.messageId, 0);
    EXPECT_EQ(load.info.left, info.left);
    EXPECT_EQ(load.info.middle, info.middle);
    EXPECT_EQ(load.info.right, info.right);
    EXPECT_EQ(StoreDealerInfoFromDialog("", info), 264);
    m_config.WriteUserFile("damaged [\n");
    EXPECT_EQ(StoreDealerInfoFromDialog("English", info), 373);
}

TEST(LanguageMenuItemsTest, EnglishAloneHasNoMenuOthersKeepEnglishAndTheirOwn)
{
    EXPECT_TRUE(LanguageMenuItems({"English"}).empty());
    std::vector<std::string> keys;
    for (const LanguageInfo* item : LanguageMenuItems({"French", "English", "Klingon"}))
        keys.push_back(item->key);
    EXPECT_EQ(keys, (std::vector<std::string>{"English", "French"}));
    keys.clear();
    for (const LanguageInfo* item : LanguageMenuItems({"German"}))
        keys.push_back(item->key);
    EXPECT_EQ(keys, (std::vector<std::string>{"English", "German"}));
}

} // namespace
} // namespace trelk::config
