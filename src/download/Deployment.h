#pragma once

// The deployment file: where the data service lives. Host names, query values, the enciphered
// credentials of the flat-rate data server and the configuration addresses belong to the service,
// not to the program, so they are read from one small INI file, in UTF-8 (a byte order mark is
// allowed) or, when its bytes are not valid UTF-8, in Shift-JIS:
//
//   [Sites]        base addresses "scheme://host[:port]" without a trailing slash
//     BiglobeGateway  BIGLOBE's member gateway (login pages)
//     BiglobeSite     the service's BIGLOBE site (member pages, /no_entry.html, pay-per-file configuration)
//     NiftyGateway    @nifty's content gateway (login and member pages)
//     SonetLogin      So-net's login pages
//     SonetSite       the service's So-net site (member pages)
//     OcnSite         OCN's payment site (login and member pages)
//     WebMoneySite    the service's WebMoney site (login and member pages)
//     MainSite        the service's main site (BitCash login pages and login result page)
//     BitCashSite     the service's BitCash site (member pages)
//     PortalSite      the service portal (login, member and follow-on pages of the pack provider)
//     BitCashRegistration  full address of the BitCash registration page
//   [Query]
//     BiglobeShopCode    GwShopCode of the BIGLOBE login pages
//     BiglobeGoodsCodes  GwGoodsCode of courses A, B, C, comma-separated
//     SonetGroupNumbers  GRP_NO of courses A, B, C, comma-separated
//   [FlatRate]     values enciphered with key 2 (marovel-cli service encipher TEXT)
//     Config1, Config2     addresses of flat-rate configuration files 1 and 2
//     User, Password       HTTP credentials of the data server for every provider and course
//     User.P.C, Password.P.C  the same for provider P (0-6) and course C (0-2), overriding User/Password
//   [PayPerFile]
//     Config          address of the pay-per-file configuration (plain text)
//   [Tls]
//     CaFile          an extra CA certificate file (PEM); relative to the deployment file's folder
//
// A key that is missing keeps the built-in value. The built-in values name hosts under ".invalid",
// which never resolve, so a program without a deployment file fails cleanly and reaches no real host.

#include "racedata/Error.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace marovel {

inline constexpr int ProviderCount = 7;
inline constexpr int CourseCount = 3;

struct ServiceSites {
    std::string biglobeGateway;
    std::string biglobeSite;
    std::string niftyGateway;
    std::string sonetLogin;
    std::string sonetSite;
    std::string ocnSite;
    std::string webMoneySite;
    std::string mainSite;
    std::string bitCashSite;
    std::string portalSite;
    std::string bitCashRegistration;  // a full address
};

struct Deployment {
    ServiceSites sites;
    std::string biglobeShopCode;
    std::array<std::string, CourseCount> biglobeGoodsCodes;
    std::array<std::string, CourseCount> sonetGroupNumbers;

    // Enciphered with key 2, as the program holds them.
    std::string flatRateConfig1;
    std::string flatRateConfig2;
    std::array<std::array<std::string, CourseCount>, ProviderCount> serverUser;
    std::array<std::array<std::string, CourseCount>, ProviderCount> serverPassword;

    std::string payPerFileConfig;  // plain address
    std::filesystem::path caFile;  // empty: the system's CA store only
};

// The environment variable that names another deployment file.
inline constexpr const char* ServiceConfigVariable = "MAROVEL_SERVICE_CONFIG";
// The file looked for in the program folder when the variable is not set.
inline constexpr const char* DeploymentFileName = "marovel-service.ini";

// The values used without a deployment file (".invalid" hosts).
Deployment builtInDeployment();

// Reads the INI text (UTF-8 or Shift-JIS, see above) over the built-in values; folder resolves a
// relative CaFile.
Deployment parseDeployment(std::string_view text, const std::filesystem::path& folder);
Result<Deployment> readDeployment(const std::filesystem::path& file);

// MAROVEL_SERVICE_CONFIG when set (a file that cannot be read is an error), else the deployment
// file in the program folder when it exists, else the built-in values.
Result<Deployment> loadDeployment(const std::filesystem::path& programFolder);

}  // namespace marovel
