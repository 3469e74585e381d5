/*
 * Builds, for every provider and course, the login page, member page, form field names and
 * flat-rate server credentials used by the login automation, taking hosts and codes from a
 * Deployment. pages composes the two addresses with cat. buildEndpointTable fills the whole table
 * once, and SelectServiceEndpoint copies one cell out by index. The remaining functions give the
 * extra recognised pages, the deciphered configuration address and its failure message.
 */
#include "download/Endpoint.h"

#include "download/Cipher.h"

namespace marovel {
namespace {

// Indexed by the 0-based course, so course 0 maps to "m2-member" here and to "corvane_a" below.
constexpr std::array<std::string_view, CourseCount> memberFolder = {"m2-member", "m3-member", "m4-member"};
constexpr std::array<std::string_view, CourseCount> niftyGateway = {"corvane_a", "corvane_b", "corvane_c"};

std::string cat(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (auto p : parts)
        out += p;
    return out;
}

// The login and member pages of one provider and course (0-based course index).
std::pair<std::string, std::string> pages(const Deployment& d, Provider p, size_t c)
{
    const ServiceSites& s = d.sites;
    const std::string_view m = memberFolder[c];
    // One character counted from '2', so course 0 gives "2" and course 2 gives "4", matching the
    // digit in the member folder.
    const std::string digit(1, char('2' + c));
    switch (p) {
    case Provider::Biglobe:
        return {cat({s.biglobeGateway, "/cgi-bin/base/gwcharge.cgi?GwShopCode=", d.biglobeShopCode,
                     "&GwGoodsCode=", d.biglobeGoodsCodes[c]}),
                cat({s.biglobeSite, "/", m, "/index.html"})};
    case Provider::Nifty: {
        const std::string page = cat({s.niftyGateway, "/member/service/g-way/", niftyGateway[c], "/", m, "/"});
        // The Nifty case uses one address as both login and member page.
        return {page, page};
    }
    case Provider::Sonet:
        return {cat({s.sonetLogin, "/corvane/subscribe-m/cgi-bin/loginindex.cgi?GRP_NO=", d.sonetGroupNumbers[c]}),
                cat({s.sonetSite, "/", m, "/"})};
    case Provider::Ocn:
        return {cat({s.ocnSite, "/corvane/", m, "/index_login.html"}), cat({s.ocnSite, "/corvane/", m, "/index.html"})};
    case Provider::WebMoney:
        return {cat({s.webMoneySite, "/cgi-bin/wm_member/m_gotowm", digit, ".cgi"}), cat({s.webMoneySite, "/", m, "/index.html"})};
    case Provider::BitCash:
        return {cat({s.mainSite, "/bitcash/auth/login_m", digit, ".html"}), cat({s.bitCashSite, "/", m, "/"})};
    // The course index is not used here, so every コルヴァン course gets the same two portal pages.
    case Provider::Corvan:
        return {cat({s.portalSite, "/"}), cat({s.portalSite, "/zyp/Facade.php?pid=1000"})};
    }
    // Reached only for a Provider value outside the enumerators, and both addresses are then
    // empty.
    return {};
}

}  // namespace

std::string_view courseName(int provider, int course)
{
    // Checked before the casts, because a negative int would otherwise turn into a huge size_t
    // index.
    if (course < 0 || course >= CourseCount)
        return {};
    return provider == int(Provider::Corvan) ? PackNames[size_t(course)] : CourseNames[size_t(course)];
}

EndpointTable buildEndpointTable(const Deployment& deployment)
{
    EndpointTable table;
    for (size_t p = 0; p < ProviderCount; ++p)
        for (size_t c = 0; c < CourseCount; ++c) {
            auto [login, member] = pages(deployment, Provider(p), c);
            // The server user and password are copied as they are stored in the deployment, still
            // enciphered.
            table[p][c] = ServiceEndpoint{std::move(login), std::move(member),
                                          std::string(Providers[p].userIdField), std::string(Providers[p].passwordField),
                                          deployment.serverUser[p][c], deployment.serverPassword[p][c]};
        }
    return table;
}

void SelectServiceEndpoint(const EndpointTable& table, int provider, int course, ServiceEndpoint& selected)
{
    // Both lower and upper bounds are tested before casting, because a negative value cast to
    // size_t would index far outside the table.
    if (provider < 0 || course < 0 || provider >= ProviderCount || course >= CourseCount)
        return;
    selected = table[size_t(provider)][size_t(course)];
}

RecognisedPages recognisedPages(const Deployment& d)
{
    return {d.sites.mainSite + "/bitcash/auth/login.cgi", d.sites.bitCashRegistration,
            d.sites.portalSite + "/zyp/Facade.php?pid=1400", d.sites.biglobeSite + "/no_entry.html"};
}

std::string flatRateConfigAddress(const Deployment& deployment, bool newData)
{
    // Both stored addresses are enciphered, and either one is deciphered with the built-in setting
    // key.
    return DecryptSetting(newData ? deployment.flatRateConfig2 : deployment.flatRateConfig1, SettingKey::BuiltIn);
}

std::string_view flatRateConfigFailure(bool newData)
{
    return newData ? "設定ファイル2が取得できませんでした。処理を中止します。" : "設定ファイルが取得できませんでした。処理を中止します。";
}

}  // namespace marovel
