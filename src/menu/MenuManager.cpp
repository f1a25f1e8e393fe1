/*
 * Runs the menu as a state machine: a button or the back key changes state, then UpdateUI hides
 * the panels and shows what that state needs. Handlers set state first, since UpdateUI picks the
 * panel from it alone. previousState and garageForLevel_ remember where Back must return to. A
 * prompt lies over the current state without changing it, and the next UpdateUI takes it down.
 * Starting a level runs the ad break and the scene load side by side, with adBreakDue_ making sure
 * that a quick load does not skip the break.
 */
#include "menu/MenuManager.h"

#include <algorithm>

#include "foundation/PlayerData.h"
#include "foundation/SoundManager.h"
#include "foundation/StoredKeys.h"
#include "menu/DailyRewardCheck.h"
#include "menu/NumberText.h"
#include "menu/SmoothOrbitCam.h"
#include "menu/TutorialHint.h"
#include "monetisation/AdsManager.h"
#include "platform/CatchAll.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/device/QualitySettings.h"
#include "platform/device/SystemInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiSystem.h"

namespace tv {

Ref<MenuManager> MenuManager::instance;
// Static, so the count outlives this menu object and still holds when the menu scene is loaded
// again.
int MenuManager::adsCount = 0;

namespace {
// May be null, so callers test the result and the menu works without ads.
AdsManager* Ads() {
    return AdsManager::Instance();
}

// The handlers that a button press must never turn into an error line: any failure
// stops the handler where it is, quietly.
}  // namespace

// The first matching test wins, so their order matters: 1024 gives level 0, 2048 passes the first
// two tests and gives 2, and 4096 reaches the last line and gives 4.
int MenuManager::QualityLevelForMemory(int megabytes) {
    if (megabytes < 1501) return 0;
    if (megabytes < 1600) return 4;
    if (megabytes <= 2500) return 2;
    return 4;
}

void MenuManager::Awake() {
    instance = this;
    // The memory figure only proposes a level; ForThisDevice has the last word on what is applied.
    QualitySettings::SetQualityLevel(
        QualitySettings::ForThisDevice(QualityLevelForMemory(SystemInfo::systemMemorySize())));
}

void MenuManager::Start() {
    // Registered before the stored volume is applied, so positioning the slider stores it.
    if (masterVolume) masterVolume->onValueChanged.AddListener([this](float) { SetMasterVolFromSlider(); });
    LoadValues();
    AeroPlanes();
    // LevelComplete of 2 or more means the player is past the first level. FirstTime 1 then makes
    // ShowHint refuse every hint, so it has to be stored before the UpdateUI below, which would
    // otherwise show one.
    if (Prefs::GetInt(Keys::LevelComplete) >= 2 && Prefs::GetInt(Keys::FirstTime) != 1)
        Prefs::SetInt(Keys::FirstTime, 1);
    UpdateUI();
    if (auto* ads = Ads()) ads->showBanner();
}

void MenuManager::Update() {
    // CloseTopPanel runs only in a frame where the key goes down. Each press does one thing: it
    // closes a panel on top or, when there is none, steps back one state.
    if (Input::GetKeyDown(KeyCode::Escape) && !CloseTopPanel()) Back();
    LerpStats();
}

bool MenuManager::CloseTopPanel() {
    // A panel over the state's own panel takes the back key first and closes itself.
    if (promptPanel && promptPanel->activeSelf()) {
        ButtonSFX();
        ClosePromptPanel();
        return true;
    }
    // The daily reward belongs to another component, so it is looked up when the key is pressed.
    // Cancelling it leads back to UpdateUI on its manager, with the state unchanged.
    DailyRewardCheck* daily = engine().FindObjectOfType<DailyRewardCheck>();
    if (daily && daily->DailyRewradPanel && daily->DailyRewradPanel->activeInHierarchy()) {
        ButtonSFX();
        daily->DailyReward_Cancel_Btn_Click();
        return true;
    }
    return false;
}

// ---- panels ----

void MenuManager::SetShown(const Ref<SceneObject>& o, bool on) {
    // Lets a scene leave an object unset: it is skipped instead of failing the whole refresh.
    if (o) o->SetActive(on);
}

void MenuManager::SetTitle(const Ref<Text>& label, const std::string& text) {
    if (label) label->text = text;
}

void MenuManager::CentreList(const Ref<RectTransform>& content, int index) {
    // Callers pass a level number less one, so an index past the cards in the scene is possible
    // and leaves the list where it is.
    if (!content || index < 0 || index >= content->transform().childCount()) return;
    ScrollRect* scroll = content->transform().parent()
                             ? content->transform().parent()->object().GetComponent<ScrollRect>()
                             : nullptr;
    SceneObject& viewport = scroll ? scroll->viewportObject() : Deref(content->transform().parent()).object();
    UiPlacement list = UiLayout::Resolve(content->object());
    UiPlacement view = UiLayout::Resolve(viewport);
    UiPlacement card = UiLayout::Resolve(Deref(content->transform().GetChild(index)).object());
    // A list scale of 0 would make parentScale 0 as well, and the move is divided by it further
    // down.
    if (!list.valid() || !view.valid() || !card.valid() || list.scale.x == 0) return;
    // In screen pixels: the move that centres the card, kept within the list's two ends.
    float move = view.screen.center().x - card.screen.center().x;
    // Example: a view at x 100, 800 wide, over a list at x 100, 2000 wide, gives toFirst 0 and
    // toLast 900 - 2100 = -1200. A card centred at 1900 asks for 500 - 1900 = -1400 and gets
    // -1200, which puts the list's right end on the view's edge.
    float toFirst = view.screen.x - list.screen.x;  // the first card at the left edge
    float toLast = view.screen.x + view.screen.width - (list.screen.x + list.screen.width);
    // A list narrower than its view has toLast above toFirst, bounds that std::clamp must not be
    // given; it is aligned to the left edge instead.
    move = list.screen.width > view.screen.width ? std::clamp(move, toLast, toFirst) : toFirst;
    // The move is in screen pixels but anchoredPosition is in the parent's units. Taking the
    // list's own scale out leaves the parent's: at a parent scale of 1.5, a move of -1200 becomes
    // -800.
    float parentScale = list.scale.x / content->transform().localScale().x;
    content->anchoredPosition = Vector2{content->anchoredPosition.x + move / parentScale, 0};
    // Speed left over from a swipe would carry the list away from the card just centred.
    if (scroll) scroll->StopMovement();
    // A player on keys or a pad lands on the newest level, not on whatever is nearest the middle.
    if (auto* ui = engine().FindSystem<UiSystem>(); ui && ui->focusVisible())
        if (auto* button = Deref(content->transform().GetChild(index)).object().GetComponent<Selectable>())
            ui->SetFocus(button);
}

void MenuManager::ShowHint(const Ref<SceneObject>& hint) {
    // FirstTime 1 turns off all hints for good, while a dismissed hint stays away by itself and
    // leaves the others to appear.
    if (!hint || Prefs::GetInt(Keys::FirstTime) == 1) return;
    if (auto* h = hint->GetComponent<TutorialHint>(); h && h->dismissed()) return;
    hint->SetActive(true);
}

// Safe to call again in the same state: it starts by hiding everything, so nothing depends on what
// was shown before. The panels in this list, orbit and camPos have to be set in the scene, as they
// are used without the test that optional fields get.
void MenuManager::UpdateUI() {
    for (auto* panel : {&menuPanel, &loadingPanel, &exitPanel, &settingPanel, &levelPanelSimulator,
                        &levelPanelMiniMode, &modePanel, &garragePanel, &promptPanel, &rewardedPanel,
                        &tutorialPanelMain, &tutorialPanelGarrage, &tutorialPanelMode, &tutorialPanelLevels})
        (*panel)->SetActive(false);

    // Each refresh stops the orbit and puts it back at camPos, so a view turned in the garage is
    // not carried into the next state.
    orbit->setEnabled(false);
    orbit->transform().setPosition(camPos->position());
    orbit->transform().setRotation(camPos->rotation());

    if (playerCurrency) playerCurrency->text = FormatN0(PlayerData::currency);
    if (NextBtn) NextBtn->object().SetActive(state == State_enum::Vehicle);
    if (PreBtn) PreBtn->object().SetActive(state == State_enum::Vehicle);
    // Cleared for every state, so that no lock or price of the last plane looked at stays on
    // screen.
    SetShown(locked, false);
    if (itemPrice) itemPrice->text.clear();
    if (menuState)
        if (auto* tween = menuState->GetComponent<Tween>()) tween->Restart();

    switch (state) {
        case State_enum::Main:
            menuPanel->SetActive(true);
            SetTitle(menuState, "Main menu");
            ShowHint(tutorialPanelMain);
            break;
        case State_enum::Exit:
            exitPanel->SetActive(true);
            SetTitle(menuState, "Exit");
            // Exit, Setting and Reward trade the normal banner for the rectangular one. Back makes
            // the opposite trade when it leaves them, so a state added here with this swap needs
            // its counterpart there.
            if (auto* ads = Ads()) {
                ads->hideBanner();
                ads->ShowRectBanner();
            }
            break;
        case State_enum::Setting:
            settingPanel->SetActive(true);
            SetTitle(menuState, "Settings");
            if (auto* ads = Ads()) {
                ads->hideBanner();
                ads->ShowRectBanner();
            }
            // Hidden when there is no ads manager as well as when no privacy options are required.
            SetShown(privacyRow, Ads() && Ads()->PrivacyOptionsRequired());
            break;
        case State_enum::Mode:
            modePanel->SetActive(true);
            SetTitle(menuState, "Game mode");
            ShowHint(tutorialPanelMode);
            break;
        case State_enum::LevelSimulator:
            levelPanelSimulator->SetActive(true);
            // Levels count from 1 and cards from 0. The clamp covers a fresh store and one past
            // the last level: 0 gives card 0, 7 gives card 6 and 45 gives card 29.
            CentreList(scrollBarSimulator, std::clamp(Prefs::GetInt(Keys::LevelComplete), 1, 30) - 1);
            SetTitle(menuState, "Career levels");
            ShowHint(tutorialPanelLevels);
            break;
        case State_enum::Loading:
            loadingPanel->SetActive(true);
            break;
        case State_enum::Vehicle:
            GarageDisplay();
            SetTitle(menuState, "Aeroplane selection");
            ShowHint(tutorialPanelGarrage);
            break;
        case State_enum::Reward:
            rewardedPanel->SetActive(true);
            SetTitle(menuState, "Watch a video");
            if (auto* ads = Ads()) {
                ads->hideBanner();
                ads->ShowRectBanner();
            }
            break;
        case State_enum::LevelMiniMode:
            levelPanelMiniMode->SetActive(true);
            // The same sum for this mode's twenty levels: a stored 0 gives card 0, 20 or more
            // gives card 19.
            CentreList(scrollBarMiniMode, std::clamp(Prefs::GetInt(Keys::UnlockLevelsMiniMode), 1, 20) - 1);
            SetTitle(menuState, "Mini mode levels");
            break;
    }
}

// One step towards the main menu, and from there to the exit question, where a further press
// returns to the main menu. The state changes before UpdateUI in each case.
void MenuManager::Back() {
    ButtonSFX();
    auto* ads = Ads();
    switch (state) {
        case State_enum::Main:
            state = State_enum::Exit;
            UpdateUI();
            break;
        case State_enum::Exit:
            state = State_enum::Main;
            UpdateUI();
            if (ads) {
                ads->showBanner();
                ads->HideRectBanner();
            }
            break;
        case State_enum::Setting:
            state = State_enum::Main;
            UpdateUI();
            if (ads) {
                ads->HideRectBanner();
                ads->showBanner();
            }
            break;
        case State_enum::Mode:
            state = State_enum::Main;
            UpdateUI();
            break;
        case State_enum::LevelSimulator:
        case State_enum::LevelMiniMode:
            state = State_enum::Mode;
            UpdateUI();
            break;
        case State_enum::Vehicle:
            // Leaving the garage this way is not a selection: the stored plane replaces whatever
            // vehicleIndex pointed at, before the next state is drawn.
            vehicleIndex = Prefs::GetInt(Keys::Plane);
            AeroPlanes();
            // Back to where the garage was opened from: the level list, or the main menu.
            state = garageForLevel_ ? State_enum::LevelSimulator : State_enum::Main;
            UpdateUI();
            break;
        case State_enum::Reward:
            // Reward can be opened over different states, so the way back is the one ToReward
            // saved.
            state = previousState;
            UpdateUI();
            if (ads) {
                ads->HideRectBanner();
                ads->showBanner();
            }
            break;
        // A load under way cannot be called off, so the press makes its click and changes nothing.
        case State_enum::Loading:
            break;
    }
}

void MenuManager::ToPlay(Ref<StateValue> val) {
    CatchAll([&] {
        ButtonSFX();
        // The target state travels with the button as val, so one handler can serve buttons that
        // lead to different states.
        state = val->myState;
        UpdateUI();
    });
}

void MenuManager::ToHanger() {
    CatchAll([&] {
        ButtonSFX();
        // Cleared so that Back leaves this visit for the main menu; left true by an earlier visit,
        // it would lead to the level list.
        garageForLevel_ = false;
        state = State_enum::Vehicle;
        UpdateUI();
    });
}

void MenuManager::StartLevelLoad(const std::string& scene) {
    // Set before either coroutine starts. The load begins after 1 second and the ad break is due
    // at 1.5, so a load that takes under half a second can destroy this menu first; OnDestroy sees
    // the flag still set and holds the break then.
    adBreakDue_ = true;
    StartCoroutine(PanelCoroutine());
    StartCoroutine(LoadingScene(scene));
}

void MenuManager::ToLoading() {
    CatchAll([&] {
        ButtonSFX();
        state = State_enum::Loading;
        // Brings up the loading panel before the coroutines begin their waits, so the player sees
        // the press answered at once.
        UpdateUI();
        StartLevelLoad("Game_Play");
    });
}

void MenuManager::ToReward(int val) {
    CatchAll([&] {
        ButtonSFX();
        // Kept beyond this call as the record of which reward was asked for: 0 for the coins,
        // anything else for the next level.
        count = val;
        if (rewardedPanelText)
            rewardedPanelText->text = val != 0 ? "WATCH A SHORT VIDEO TO UNLOCK THE NEXT LEVEL?"
                                               : "WATCH A SHORT VIDEO FOR 200 FREE COINS?";
        // A second call while the panel is open closes it. previousState is left alone in that
        // case; overwritten with Reward, it would make Back return to the panel it is leaving.
        if (state == State_enum::Reward) {
            state = previousState;
        } else {
            previousState = state;
            state = State_enum::Reward;
        }
        UpdateUI();
    });
}

Coroutine MenuManager::PanelCoroutine() {
    Log::Info("Coroutine started");
    co_await WaitForSeconds{1.5f};
    // When the menu lives this long, the break happens here and clears the flag, so OnDestroy does
    // not hold a second one.
    AdBreak();
    Log::Info("Coroutine resumed after 2 seconds");
    CancelInvoke();
}

void MenuManager::AdBreak() {
    // Cleared even when there is no ads manager: the break counts as held, and OnDestroy has
    // nothing left to do.
    adBreakDue_ = false;
    if (auto* ads = Ads()) {
        ads->ShowInterstitail();
        ads->hideBanner();
    }
}

void MenuManager::OnDestroy() {
    // False when no level was started from this menu, or when PanelCoroutine has already held the
    // break.
    if (!adBreakDue_) return;
    // The level has loaded before the ad break was due: it happens now, as the level
    // scene becomes active, and the menu's banners do not stay over the level.
    AdBreak();
    if (auto* ads = Ads()) ads->HideRectBanner();
}

// The name is taken by value because the coroutine outlives its caller: the string made in
// ToLoading is gone long before the 1 second wait ends, and a reference would dangle.
Coroutine MenuManager::LoadingScene(std::string SceneName) {
    co_await WaitForSeconds{1.0f};
    auto load = SceneManager::LoadSceneAsync(SceneName);
    while (!load->isDone()) {
        fillbar->setFillAmount(std::clamp(load->progress(), 0.0f, 1.0f));
        // Hands the frame back between looks at the progress; without it the loop would block the
        // very frames that the load and the bar need.
        co_await NextFrame{};
    }
}

// Whether accept is active decides the layout, so a caller shows or hides it before this call.
void MenuManager::CreatePromptPanel(const std::string& title, const std::string& prompt) {
    if (promptTitle) promptTitle->text = title;
    if (promptText) promptText->text = prompt;
    // A lone answer stands in the middle of the box, not beside an empty place.
    if (accept && cancel)
        if (auto* r = cancel->GetComponent<RectTransform>()) {
            // The scene's position is saved once, before the first move. With cancel placed at
            // 160, a prompt without accept moves it to 0 and the next one with two answers puts it
            // back at 160; saved each time, the 0 would replace the 160.
            if (!cancelX_) cancelX_ = r->anchoredPosition.x;
            r->anchoredPosition.x = accept->object().activeSelf() ? *cancelX_ : 0.0f;
        }
    // A hint would compete with the prompt; the UpdateUI in ClosePromptPanel brings it back if it
    // is still wanted.
    HideHints();
    SetShown(promptPanel, true);
}

// Only hides, without marking a hint as dismissed, so ShowHint may show it again at the next
// refresh.
void MenuManager::HideHints() {
    for (auto* hint : {&tutorialPanelMain, &tutorialPanelGarrage, &tutorialPanelMode, &tutorialPanelLevels})
        SetShown(*hint, false);
}

void MenuManager::AcceptPrompt() {
    ButtonSFX();
    // Accepting is a purchase in the garage alone; in any other state it just closes the prompt.
    if (state == State_enum::Vehicle) {
        // Held by reference, so that unlocked is set on the vehicle itself and not on a copy.
        MenuVehicle& v = ShownVehicle();
        PlayerData::DeductCurrency(v.price);
        v.unlocked = true;
        // The flag above serves this menu, the stored one later starts. Its key is built from the
        // plane's name, so renaming a plane would look for its purchase under another key.
        Prefs::SetInt(Keys::PlaneUnlocked(v.name), 1);
        SetShown(selectArrowLock, false);
        PlayPurchaseSound();
    }
    // Runs after the payment, so the coins on screen show the new balance.
    UpdateUI();
    ClosePromptPanel();
}

void MenuManager::ClosePromptPanel() {
    SetShown(promptPanel, false);
    // Redraws the state beneath, including the hint that opening the prompt had hidden.
    UpdateUI();
}

void MenuManager::ShowAds() {
    // One ad per run of the game, however often the menu comes back. The chance is used up even
    // when no ads manager exists at the first call.
    if (adsCount != 0) return;
    if (auto* ads = Ads()) ads->ShowInterstitail();
    adsCount = 1;
}

void MenuManager::ButtonSFX() {
    if (SoundManager::instance) SoundManager::instance->PlaySound("Button", true);
}

void MenuManager::PlayPurchaseSound() {
    if (SoundManager::instance) SoundManager::instance->PlaySound("Purchase", true);
}

// Registers members under text names. The compiler does not check these strings, so a change to
// one must be matched wherever that name is used.
void MenuManager::Describe(Describer& d) {
    d.Static("instance", instance);
    d.Field("speed", speed);
    d.Field("handling", handling);
    d.Field("power", power);
    d.Field("vehicleIndex", vehicleIndex);
    d.Field("menuPanel", menuPanel);
    d.Field("garragePanel", garragePanel);
    d.Field("levelPanelSimulator", levelPanelSimulator);
    d.Field("levelPanelMiniMode", levelPanelMiniMode);
    d.Field("loadingPanel", loadingPanel);
    d.Field("settingPanel", settingPanel);
    d.Field("exitPanel", exitPanel);
    d.Field("modePanel", modePanel);
    d.Field("promptPanel", promptPanel);
    d.Field("rewardedPanel", rewardedPanel);
    d.Field("tutorialPanelMain", tutorialPanelMain);
    d.Field("tutorialPanelGarrage", tutorialPanelGarrage);
    d.Field("tutorialPanelMode", tutorialPanelMode);
    d.Field("tutorialPanelLevels", tutorialPanelLevels);
    d.Field("orbit", orbit);
    d.Field("camPos", camPos);
    d.Field("rewardedPanelText", rewardedPanelText);
    d.Field("NextBtn", NextBtn);
    d.Field("PreBtn", PreBtn);
    d.Field("selectVehicleButton", selectVehicleButton);
    d.Field("buyVehicleButton", buyVehicleButton);
    d.Field("selectedAeroplaneimg", selectedAeroplaneimg);
    d.Field("locked", locked);
    d.Field("itemPrice", itemPrice);
    d.Field("menuVehicles", menuVehicles);
    d.Field("selectArrow", selectArrow);
    d.Field("selectArrowLock", selectArrowLock);
    d.Field("planeStatus", planeStatus);
    d.Field("planeStatusText", planeStatusText);
    d.Field("garageNote", garageNote);
    d.Field("choosePlaneButton", choosePlaneButton);
    d.Field("levelSimulator", levelSimulator);
    d.Field("levelLockSimulator", levelLockSimulator);
    d.Field("levelBlinkSimulator", levelBlinkSimulator);
    d.Field("scrollBarSimulator", scrollBarSimulator);
    d.Field("rewardedBtnSimulator", rewardedBtnSimulator);
    d.Field("levelMiniMode", levelMiniMode);
    d.Field("scrollBarMiniMode", scrollBarMiniMode);
    d.Field("rewardedBtnMiniMode", rewardedBtnMiniMode);
    d.Field("fillbar", fillbar);
    d.Field("state", state);
    d.Field("previousState", previousState);
    d.Field("playerCurrency", playerCurrency);
    d.Field("menuState", menuState);
    d.Field("masterVolume", masterVolume);
    d.Field("MusicOn", MusicOn);
    d.Field("MusicOff", MusicOff);
    d.Field("SoundOn", SoundOn);
    d.Field("SoundOff", SoundOff);
    d.Field("mobileTouchSteer", mobileTouchSteer);
    d.Field("mobileTiltSteer", mobileTiltSteer);
    d.Field("privacyRow", privacyRow);
    d.Field("promptTitle", promptTitle);
    d.Field("promptText", promptText);
    d.Field("accept", accept);
    d.Field("cancel", cancel);
    d.Field("count", count);
    // Registered as static, like instance, because it belongs to the class and not to one menu
    // object.
    d.Static("adsCount", adsCount);
    d.Field("version", version);
    d.Field("subject", subject);

    d.Method("UpdateUI", &MenuManager::UpdateUI);
    d.Method("ToPlay", &MenuManager::ToPlay);
    d.Method("ToHanger", &MenuManager::ToHanger);
    d.Method("ToLoading", &MenuManager::ToLoading);
    d.Method("ToReward", &MenuManager::ToReward);
    d.Method("Back", &MenuManager::Back);
    d.Method("CreatePromptPanel", &MenuManager::CreatePromptPanel);
    d.Method("AcceptPrompt", &MenuManager::AcceptPrompt);
    d.Method("ClosePromptPanel", &MenuManager::ClosePromptPanel);
    d.Method("ShowAds", &MenuManager::ShowAds);
    d.Method("ButtonSFX", &MenuManager::ButtonSFX);
    d.Method("NextPlayer", &MenuManager::NextPlayer);
    d.Method("PrePlayer", &MenuManager::PrePlayer);
    d.Method("SelectAeroPlane", &MenuManager::SelectAeroPlane);
    d.Method("SelectAero", &MenuManager::SelectAero);
    d.Method("Buy", &MenuManager::Buy);
    d.Method("ChoosePlane", &MenuManager::ChoosePlane);
    // A property read through its getter, so the private flag behind it is not registered as a
    // field.
    d.Property("garageForLevel", &MenuManager::garageForLevel);
    d.Method("CheckForUnlockedLevels", &MenuManager::CheckForUnlockedLevels);
    d.Method("SelectLevelSimulator", &MenuManager::SelectLevelSimulator);
    d.Method("SelectLevelminiMode", &MenuManager::SelectLevelminiMode);
    d.Method("LevelUnlockedSimulator", &MenuManager::LevelUnlockedSimulator);
    d.Method("LevelUnlockedMiniMode", &MenuManager::LevelUnlockedMiniMode);
    d.Method("SetMasterVolFromSlider", &MenuManager::SetMasterVolFromSlider);
    d.Method("Sound", &MenuManager::Sound);
    d.Method("Music", &MenuManager::Music);
    d.Method("ToggleTouchControl", &MenuManager::ToggleTouchControl);
    d.Method("ToggleTiltControl", &MenuManager::ToggleTiltControl);
    d.Method("ShareText", &MenuManager::ShareText);
    d.Method("ToMoreGames", &MenuManager::ToMoreGames);
    d.Method("Quit", &MenuManager::Quit);
    d.Method("RewardedVideo", &MenuManager::RewardedVideo);
    d.Method("CoinsRewardGiven", &MenuManager::CoinsRewardGiven);
    d.Method("PrivacyOptions", &MenuManager::PrivacyOptions);
}

TV_COMPONENT(MenuManager);

}  // namespace tv
