#include "download/Cipher.h"

#include "CliRunner.h"

#include <gtest/gtest.h>

namespace {

class ServiceCli : public marovel::test::CliFolderTest {};

// What `service encipher` prints is what the program deciphers from a deployment file.
TEST_F(ServiceCli, EncipherPrintsTheBuiltInKeyCipherText)
{
    ASSERT_EQ(run("service encipher 'http://127.0.0.1:8080/settei/settei2.txt'"), 0) << read("err.txt");
    std::string out = read("out.txt");
    ASSERT_TRUE(out.ends_with("\n"));
    out.pop_back();
    EXPECT_EQ(marovel::DecryptSetting(out, marovel::SettingKey::BuiltIn), "http://127.0.0.1:8080/settei/settei2.txt");
    EXPECT_EQ(run("service encipher"), 2);
}

}  // namespace
