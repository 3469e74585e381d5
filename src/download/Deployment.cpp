/*
 * Produces the service's Deployment: built-in values first, then any keys a deployment INI file
 * supplies. builtInDeployment fills every field: site addresses from the siteKeys table, and
 * flat-rate addresses and credentials as built-in-key ciphertext. parseDeployment decodes the text
 * as UTF-8 or, failing strict UTF-8 validation, as Shift-JIS, then overwrites only the keys that
 * are present. loadDeployment picks the source in order: the environment variable, the file beside
 * the program, then the built-in values. Because siteKeys holds member pointers, the same table
 * drives both the defaults and the reading of [Sites].
 */
#include "download/Deployment.h"

#include "download/Cipher.h"
#include "racedata/FileIo.h"
#include "index/IniFile.h"
#include "racedata/uniDivide.h"

#include <cstdlib>

namespace marovel {
namespace {

// Every site field with its key, so that reader, writer and tests walk one list.
struct SiteKey {
    const char* key;
    // A pointer to member, so d.sites.*field reaches the named string.
    std::string ServiceSites::*field;
    const char* builtIn;
};

constexpr SiteKey siteKeys[] = {
    {"BiglobeGateway", &ServiceSites::biglobeGateway, "https://gateway.biglobe.invalid"},
    {"BiglobeSite", &ServiceSites::biglobeSite, "https://biglobe.zyp.invalid"},
    {"NiftyGateway", &ServiceSites::niftyGateway, "https://gateway.nifty.invalid"},
    {"SonetLogin", &ServiceSites::sonetLogin, "https://login.sonet.invalid"},
    {"SonetSite", &ServiceSites::sonetSite, "https://sonet.zyp.invalid"},
    {"OcnSite", &ServiceSites::ocnSite, "https://payment.ocn.invalid"},
    {"WebMoneySite", &ServiceSites::webMoneySite, "https://webmoney.zyp.invalid"},
    {"MainSite", &ServiceSites::mainSite, "https://www.zyp.invalid"},
    {"BitCashSite", &ServiceSites::bitCashSite, "https://bitcash.zyp.invalid"},
    {"PortalSite", &ServiceSites::portalSite, "https://portal.zyp.invalid"},
    {"BitCashRegistration", &ServiceSites::bitCashRegistration, "https://www.zyp.invalid/bitcash/regist.html"},
};

std::array<std::string, CourseCount> threeFields(std::string_view text)
{
    std::array<std::string, CourseCount> out;
    const TDivide d(text, ',');
    // Fields past the third are ignored, and missing ones stay empty rather than built-in: "A,B"
    // gives {"A", "B", ""}.
    for (int i = 0; i < CourseCount && i < d.Count(); ++i)
        out[size_t(i)] = (*d.Fields())[size_t(i)];
    return out;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        // The second byte's range narrows for E0 and F0 (overlong forms), ED (surrogates) and F4
        // (beyond U+10FFFF).
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (b >= 0xC2 && b <= 0xDF)
            length = 2;
        else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        } else
            return false;
        // A sequence cut short at the end of the text fails.
        if (text.size() - i < length)
            return false;
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < low || second > high)
            return false;
        // The third and fourth bytes only need the 10xxxxxx form.
        for (size_t k = 2; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// The file is UTF-8 (with or without a byte order mark) when its bytes are valid UTF-8, else
// Shift-JIS as Windows editors save it. Japanese Shift-JIS text is almost never valid UTF-8: its
// lead bytes 0x81-0x9F are continuation bytes there.
IniFile deploymentIni(std::string_view text)
{
    // The byte order mark is removed first, so validation and fromUtf8 never see it.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    return isValidUtf8(text) ? IniFile::fromUtf8(text) : IniFile::fromBytes(text);
}

std::string trimSlash(std::string s)
{
    while (!s.empty() && s.back() == '/')
        s.pop_back();
    return s;
}

}  // namespace

Deployment builtInDeployment()
{
    Deployment d;
    for (const auto& k : siteKeys)
        d.sites.*k.field = k.builtIn;
    d.biglobeShopCode = "0000";
    d.biglobeGoodsCodes = {"0001", "0002", "0003"};
    d.sonetGroupNumbers = {"1", "2", "3"};
    d.flatRateConfig1 = EncryptSetting("http://data.zyp.invalid/settei/settei1.txt", SettingKey::BuiltIn);
    d.flatRateConfig2 = EncryptSetting("http://data.zyp.invalid/settei/settei2.txt", SettingKey::BuiltIn);
    const std::string user = EncryptSetting("member", SettingKey::BuiltIn);
    const std::string password = EncryptSetting("unset", SettingKey::BuiltIn);
    // The same ciphertext fills all 7 × 3 provider and course cells.
    for (auto& row : d.serverUser)
        row.fill(user);
    for (auto& row : d.serverPassword)
        row.fill(password);
    d.payPerFileConfig = d.sites.biglobeSite + "/settei/settei.txt";
    return d;
}

Deployment parseDeployment(std::string_view text, const std::filesystem::path& folder)
{
    const IniFile ini = deploymentIni(text);
    Deployment d = builtInDeployment();
    // An absent key leaves the target as it was; a key present with an empty value sets it to
    // empty.
    const auto set = [&](std::string& target, const char* section, const std::string& key) {
        if (auto v = ini.value(section, key))
            target = *v;
    };
    for (const auto& k : siteKeys) {
        set(d.sites.*k.field, "Sites", k.key);
        // Trimming follows set, so built-in values are trimmed as well.
        d.sites.*k.field = trimSlash(d.sites.*k.field);
    }
    set(d.biglobeShopCode, "Query", "BiglobeShopCode");
    // A present key replaces all three codes, even when it lists fewer.
    if (auto v = ini.value("Query", "BiglobeGoodsCodes"))
        d.biglobeGoodsCodes = threeFields(*v);
    if (auto v = ini.value("Query", "SonetGroupNumbers"))
        d.sonetGroupNumbers = threeFields(*v);

    set(d.flatRateConfig1, "FlatRate", "Config1");
    set(d.flatRateConfig2, "FlatRate", "Config2");
    for (int p = 0; p < ProviderCount; ++p)
        for (int c = 0; c < CourseCount; ++c) {
            // For p = 2 and c = 1, this gives ".2.1", so the keys looked up are "User.2.1" and
            // "Password.2.1".
            const std::string cell = "." + std::to_string(p) + "." + std::to_string(c);
            // Within each cell the general key is applied first and the cell key second, so the
            // cell key wins. A cell with neither keeps the built-in value.
            auto& user = d.serverUser[size_t(p)][size_t(c)];
            auto& password = d.serverPassword[size_t(p)][size_t(c)];
            set(user, "FlatRate", "User");
            set(user, "FlatRate", "User" + cell);
            set(password, "FlatRate", "Password");
            set(password, "FlatRate", "Password" + cell);
        }

    // Without its own key the pay-per-file configuration follows the BIGLOBE site.
    d.payPerFileConfig = d.sites.biglobeSite + "/settei/settei.txt";
    set(d.payPerFileConfig, "PayPerFile", "Config");
    // An empty CaFile is ignored and caFile stays empty.
    if (auto v = ini.value("Tls", "CaFile"); v && !v->empty()) {
        // From UTF-8 explicitly: a narrow path string would be read in the ANSI code page on Windows.
        const std::filesystem::path ca = pathFromUtf8(*v);
        // folder is the deployment file's parent. For a bare file name that parent is empty, so
        // the path stays relative to the working folder.
        d.caFile = ca.is_absolute() ? ca : folder / ca;
    }
    return d;
}

Result<Deployment> readDeployment(const std::filesystem::path& file)
{
    const auto bytes = readFile(file);
    if (!bytes)
        return fail(ErrorCode::Io, "サービス設定ファイルが読み込めませんでした。(" + utf8Name(file) + ")");
    return parseDeployment(*bytes, file.parent_path());
}

Result<Deployment> loadDeployment(const std::filesystem::path& programFolder)
{
    // A variable that is set but empty counts as unset. A named file that cannot be read is an
    // error, not a fallback.
    if (const char* named = std::getenv(ServiceConfigVariable); named && *named)
        return readDeployment(named);
    const auto beside = programFolder / DeploymentFileName;
    std::error_code ec;
    // Any error, a missing file or a folder of that name leads to the built-in values without an
    // error.
    if (std::filesystem::is_regular_file(beside, ec))
        return readDeployment(beside);
    return builtInDeployment();
}

}  // namespace marovel
