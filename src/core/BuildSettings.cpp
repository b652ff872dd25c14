/*
 * Lists the configurable fields for the loader, loads the asset through the generic DataAsset
 * path, and then checks each value's form before handing the settings out. LoadAsset drives this:
 * a failed load returns early with a shortened message, and a successful one goes through
 * ValidateBuildSettings, which stops at the first bad field. The checks look at form alone, so a
 * well-formed id that belongs to another app still passes.
 */
#include "core/BuildSettings.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/engine/Application.h"

using namespace engine;

// ValidateBuildSettings spells its field names as separate literals, so renaming a field here
// means changing its message there too, and a new field stays unchecked until a check is added.
void BuildSettings::Reflect(RecordBuilder<BuildSettings>& r) {
    r.Field(PELLA_FIELD(BuildSettings, bannerAdId));
    r.Field(PELLA_FIELD(BuildSettings, interstitialAdId));
    r.Field(PELLA_FIELD(BuildSettings, fallbackInterstitialAdId));
    r.Field(PELLA_FIELD(BuildSettings, loadingInterstitialAdId));
    r.Field(PELLA_FIELD(BuildSettings, rewardedAdId));
    r.Field(PELLA_FIELD(BuildSettings, appOpenAdId));
    r.Field(PELLA_FIELD(BuildSettings, gaGameKey));
    r.Field(PELLA_FIELD(BuildSettings, gaSecretKey));
    r.Field(PELLA_FIELD(BuildSettings, testDeviceIds));
    r.Field(PELLA_FIELD(BuildSettings, privacyPolicyLink));
    r.Field(PELLA_FIELD(BuildSettings, termsOfServiceLink));
    r.Field(PELLA_FIELD(BuildSettings, rateUsLink));
}

namespace {

// The length is compared first, so a text of the wrong size fails before any character is looked
// at.
bool AllOf(std::string_view text, std::size_t length, bool (*accept)(char)) {
    return text.size() == length && std::all_of(text.begin(), text.end(), accept);
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLowerHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }
bool IsUpperHex(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }

constexpr const char* kWhere = "assets/config/build.json";

}  // namespace

bool IsAdUnitId(const std::string& text) {
    constexpr std::string_view kPrefix = "ca-app-pub-";
    std::string_view v(text);
    if (!v.starts_with(kPrefix)) return false;
    v.remove_prefix(kPrefix.size());
    // 27 is 16 digits, the slash at index 16, and 10 digits from index 17. The size test must come
    // first, because it keeps the index and both substr calls in range.
    return v.size() == 27 && v[16] == '/' && AllOf(v.substr(0, 16), 16, IsDigit) && AllOf(v.substr(17), 10, IsDigit);
}

Status ValidateBuildSettings(const BuildSettings& s) {
    // The form must read on from "is not", as in "assets/config/build.json: 'gaGameKey' is not 32
    // lowercase hexadecimal digits".
    auto bad = [](const char* field, const char* form) {
        return Status(Error{std::string(kWhere) + ": '" + field + "' is not " + form});
    };
    constexpr const char* kAdForm = "an ad unit id (\"ca-app-pub-\", 16 digits, \"/\", 10 digits)";
    const std::pair<const char*, const std::string*> required[] = {{"bannerAdId", &s.bannerAdId},
                                                                   {"interstitialAdId", &s.interstitialAdId},
                                                                   {"rewardedAdId", &s.rewardedAdId},
                                                                   {"appOpenAdId", &s.appOpenAdId}};
    for (const auto& [field, value] : required)
        if (!IsAdUnitId(*value)) return bad(field, kAdForm);
    const std::pair<const char*, const std::string*> optional[] = {
        {"fallbackInterstitialAdId", &s.fallbackInterstitialAdId},
        {"loadingInterstitialAdId", &s.loadingInterstitialAdId}};
    for (const auto& [field, value] : optional)
        if (!value->empty() && !IsAdUnitId(*value)) return bad(field, "empty or an ad unit id");
    if (!AllOf(s.gaGameKey, 32, IsLowerHex)) return bad("gaGameKey", "32 lowercase hexadecimal digits");
    if (!AllOf(s.gaSecretKey.Reveal(), 40, IsLowerHex)) return bad("gaSecretKey", "40 lowercase hexadecimal digits");
    // An empty list passes; one bad entry fails the whole file, and the message does not say which
    // entry it was.
    for (const std::string& id : s.testDeviceIds)
        if (!AllOf(id, 32, IsUpperHex)) return bad("testDeviceIds", "a list of 32 uppercase hexadecimal digits each");
    if (!IsSafeWebLink(s.privacyPolicyLink)) return bad("privacyPolicyLink", "an https link");
    if (!IsSafeWebLink(s.termsOfServiceLink)) return bad("termsOfServiceLink", "an https link");
    if (!s.rateUsLink.empty() && !IsSafeWebLink(s.rateUsLink)) return bad("rateUsLink", "empty or an https link");
    return {};
}

Result<std::shared_ptr<BuildSettings>> BuildSettings::LoadAsset(const AssetSource& source) {
    auto loaded = DataAsset<BuildSettings>::LoadAsset(source);
    if (!loaded) {
        // A parse error quotes the text it stopped at, which may be part of a key.
        std::string message = loaded.error();
        // Erases from the marker to the end; a message without the marker is kept whole.
        if (auto cut = message.find("; last read:"); cut != std::string::npos) message.erase(cut);
        return Error{message};
    }
    if (Status valid = ValidateBuildSettings(*loaded.value()); !valid) return Error{valid.error()};
    return loaded;
}
