#pragma once

// Providers, courses and the endpoint of every provider and course: the pages of the login
// automation and the enciphered credentials of the flat-rate data server. Paths and query keys
// are the program's; hosts and query values come from the deployment file.

#include "download/Deployment.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace marovel {

enum class Provider { Biglobe = 0, Nifty = 1, Sonet = 2, Ocn = 3, WebMoney = 4, BitCash = 5, Corvan = 6 };

struct ProviderInfo {
    std::string_view name;           // shown in the status bar and the options window
    std::string_view userIdField;    // name of the login form's user-ID input (BitCash: four, joined by ";")
    std::string_view passwordField;  // name of the login form's password input
};

inline constexpr std::array<ProviderInfo, ProviderCount> Providers = {{
    {"BIGLOBE", "BiglobeId", "BiglobePwd"},
    {"@nifty", "CRSRED", "CRSBLU"},
    {"So-net", "usr_id", "passwd"},
    {"OCN", "ID", "IDPWD"},
    {"WebMoney", "", ""},
    {"BitCash", "CARD_NUMBER1;CARD_NUMBER2;CARD_NUMBER3;CARD_NUMBER4", ""},
    {"コルヴァン", "uid", "pwd"},
}};

inline constexpr std::array<std::string_view, CourseCount> CourseNames = {"Aコース", "Bコース", "Cコース"};
inline constexpr std::array<std::string_view, CourseCount> PackNames = {"ぜいたくパック", "ベーシックパック", "コメントパック"};

// The course name as shown for a provider (the pack names for コルヴァン); empty when out of range.
std::string_view courseName(int provider, int course);

struct ServiceEndpoint {
    std::string loginPage;
    std::string memberPage;
    std::string userIdField;
    std::string passwordField;
    std::string httpUser;      // enciphered with key 2
    std::string httpPassword;  // enciphered with key 2
};

using EndpointTable = std::array<std::array<ServiceEndpoint, CourseCount>, ProviderCount>;

EndpointTable buildEndpointTable(const Deployment& deployment);

// Copies the cell of provider and course into selected when both are set (0 or more); leaves it
// unchanged otherwise, and also for an index beyond the table, which a hand-edited store can hold.
void SelectServiceEndpoint(const EndpointTable& table, int provider, int course, ServiceEndpoint& selected);

// Pages the navigation window recognises besides the endpoint pages.
struct RecognisedPages {
    std::string bitCashLoginResult;  // its body tells whether the BitCash login worked
    std::string bitCashRegistration; // opened in the user's own browser
    std::string portalFollowOn;      // コルヴァン goes on here after its member page
    std::string biglobeNoEntry;      // a page titled with this address means the BIGLOBE login worked
};
RecognisedPages recognisedPages(const Deployment& deployment);
inline constexpr std::string_view NiftySuccessTitle = "コルヴァンOnLine - nifty";

// The flat-rate configuration address (file 2 when newData, else file 1), deciphered.
std::string flatRateConfigAddress(const Deployment& deployment, bool newData);
// The message when that configuration could not be fetched.
std::string_view flatRateConfigFailure(bool newData);

}  // namespace marovel
