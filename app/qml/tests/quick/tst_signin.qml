import QtQuick
import QtTest
import Controller
import "qrc:/Resources"

// The account popup, its cards, the waiting and error dialogs, against a fake sign-in controller.
WindowTestCase {
    name: "SignIn"

    function popup(window) { return window.accountPopup }
    function card(window) { return popup(window).loader.item }
    function cardSource(window) { return String(popup(window).loader.source) }
    function waiting(window) { return window.lmaWaitingPopup }
    function errorPopup(window) { return window.lmaErrorPopup }
    function mask(window) { return child(popup(window).contentItem, "accountMask") }

    function openAccount(window) {
        mouseClick(window.topArea.avatarButton)
        tryCompare(popup(window), "opened", true)
        waitForRendering(window.contentItem)
    }

    function signedIn(window) {
        oauth.bootstrapUserInfoReady("Ada Lovelace", "ada@example.org", "")
        tryCompare(popup(window).loader, "source", ResourcesPath.lmaLoggedInUserCard)
        tryVerify(function() { return card(window) !== null })
    }

    function test_startsLoggedOut() {
        const window = openWindow({})
        compare(window.topArea.userAuthenticated, false)
        compare(cardSource(window), ResourcesPath.lmaLoggedOutUserCard)
        openAccount(window)
        compare(popup(window).height, 122)
        compare(popup(window).width, 320)
        const button = window.topArea.avatarButton
        const corner = button.mapToItem(popup(window).parent, button.width, button.height)
        compare(popup(window).x + popup(window).width, corner.x)
        compare(popup(window).y, corner.y + 3)
        mouseClick(window.topArea.avatarButton)
        tryCompare(popup(window), "opened", false)
        // A press elsewhere closes it too, and still reaches what lies under it.
        openAccount(window)
        mouseClick(child(window.leftPanel, "menuRow_Explore"))
        tryCompare(popup(window), "opened", false)
        compare(shownPageId(window), "Explore")
    }

    function test_rememberedProfile_data() {
        return [
            { tag: "name and e-mail", name: "Ada", email: "ada@example.org", signedIn: true },
            { tag: "no e-mail", name: "Ada", email: "", signedIn: false },
            { tag: "no name", name: "", email: "ada@example.org", signedIn: false }
        ]
    }

    function test_rememberedProfile(data) {
        const window = openWindow({})
        oauth.bootstrapUserInfoReady(data.name, data.email, "")
        compare(window.topArea.userAuthenticated, data.signedIn)
        const expected = data.signedIn ? ResourcesPath.lmaLoggedInUserCard : ResourcesPath.lmaLoggedOutUserCard
        tryCompare(popup(window).loader, "source", expected)
        tryVerify(function() { return card(window) !== null })
        if (data.signedIn) {
            compare(child(card(window), "userName").text, data.name)
            compare(child(card(window), "userEmail").text, data.email)
            compare(popup(window).height, 170)
        }
    }

    function test_signInRoad() {
        const window = openWindow({})
        openAccount(window)
        mouseClick(child(card(window), "loginRow"))
        compare(oauth.calls.filter(function(c) { return c.indexOf("startLoginAttempt") === 0 }), ["startLoginAttempt:false"])
        oauth.oauthFlowActive = true
        compare(card(window).loginFlowActive, true)
        compare(mask(window).visible, true)
        tryCompare(waiting(window), "opened", true)
        oauth.tokensReady("access-1", "refresh-1", "id-1")
        compare(oauth.count("fetchUserInfo"), 1)
        compare(oauth.calls.indexOf("fetchUserInfo:access-1") >= 0, true)
        tryCompare(waiting(window), "opened", false)
        oauth.userInfoReady("Ada", "ada@example.org", ResourcesPath.appIconImage)
        compare(window.topArea.userAuthenticated, true)
        compare(window.topArea.userAvatarUrl, ResourcesPath.appIconImage)
        tryCompare(popup(window).loader, "source", ResourcesPath.lmaLoggedInUserCard)
        tryCompare(popup(window), "opened", false)
        oauth.oauthFlowActive = false
        tryVerify(function() { return card(window) !== null })
        compare(child(card(window), "userEmail").text, "ada@example.org")
    }

    function test_emptyPayloadLeavesItSignedOut_data() {
        return [
            { tag: "no record", user: null },
            { tag: "empty record", user: {} },
            { tag: "only a picture", user: { avatarUrl: ResourcesPath.appIconImage } }
        ]
    }

    function test_emptyPayloadLeavesItSignedOut(data) {
        const window = openWindow({})
        ignoreWarning(/\[LmA\] handleLoginClicked >> login payload is empty/)
        window.handleLoginClicked(data.user)
        compare(window.topArea.userAuthenticated, false)
        compare(window.topArea.userAvatarUrl, "")
        compare(cardSource(window), ResourcesPath.lmaLoggedOutUserCard)
    }

    function test_logoutOnce() {
        const window = openWindow({})
        signedIn(window)
        openAccount(window)
        const row = child(card(window), "logoutRow")
        mouseDoubleClickSequence(row)
        compare(oauth.count("logout"), 1)
        compare(window.topArea.userAuthenticated, false)
        tryCompare(popup(window).loader, "source", ResourcesPath.lmaLoggedOutUserCard)
        tryCompare(popup(window), "opened", true)
    }

    Component {
        id: loggedInCard
        LmAloggedInUserCard {}
    }

    function test_signedOutAllowsLogoutAgain() {
        oauth.reset()
        const loggedIn = createTemporaryObject(loggedInCard, this, { userName: "Ada", userEmail: "ada@example.org" })
        const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"userLogoutClicked\" }", this)
        spy.target = loggedIn
        loggedIn.logout()
        loggedIn.logout()
        compare(oauth.count("logout"), 1)
        compare(spy.count, 1)
        oauth.signedOut()
        compare(loggedIn.userName, "")
        compare(loggedIn.userEmail, "")
        compare(loggedIn.isLoggingOut, false)
        loggedIn.logout()
        compare(oauth.count("logout"), 2)
    }

    function test_errorCodes_data() {
        return [
            { tag: "code 0", language: "en_US", message: "Port in use", code: 0, text: "Port in use" },
            { tag: "302", language: "en_US", message: "x", code: 302,
              text: "Login timed out or duplicated.\nPlease close extra tabs and try again. (Error Code: 302)" },
            { tag: "other", language: "en_US", message: "x", code: 500,
              text: "Something went wrong. Please try clicking\r\n\"Log in\" again. (Error Code: 500)" },
            { tag: "302 zh_TW", language: "zh_TW", message: "x", code: 302,
              text: "登入逾時或重複。\n請關閉多餘的分頁後再試一次。(錯誤代碼:302)" }
        ]
    }

    function test_errorCodes(data) {
        const window = openWindow({ language: data.language })
        openAccount(window)
        oauth.errorOccured(data.message, data.code)
        tryCompare(errorPopup(window), "opened", true)
        compare(child(errorPopup(window).contentItem, "errorDescription").text, data.text)
        compare(mask(window).visible, true)
        mouseClick(child(errorPopup(window).contentItem, "okButton"))
        tryCompare(errorPopup(window), "opened", false)
        compare(mask(window).visible, false)
    }

    function test_errorCodeThatIsNoNumber() {
        const window = openWindow({})
        compare(window.lmaErrorDescription("x", undefined),
                "Something went wrong. Please try clicking\r\n\"Log in\" again. (Error Code: Unknown)")
    }

    function test_cancelAfterLanguageChange_data() {
        return [ { tag: "same language", change: false }, { tag: "after a change", change: true } ]
    }

    function test_cancelAfterLanguageChange(data) {
        const window = openWindow({})
        oauth.oauthFlowActive = true
        tryCompare(waiting(window), "opened", true)
        if (data.change)
            languageManager.changeLanguage("zh_TW")
        const dialog = waiting(window).contentLoader.item
        compare(child(dialog, "waitingText").text, data.change ? "正在使用 Lumora 帳號登入..." : "Signing with Lumora Account...")
        mouseClick(child(dialog, "cancelButton"))
        compare(oauth.count("cancelAuth"), 1)
        tryCompare(waiting(window), "opened", false)
    }

    function test_settingsRow_data() {
        return [ { tag: "logged out", signIn: false }, { tag: "logged in", signIn: true } ]
    }

    function test_settingsRow(data) {
        const window = openWindow({})
        if (data.signIn)
            signedIn(window)
        openAccount(window)
        mouseClick(child(card(window), "settingsRow"))
        tryCompare(popup(window), "opened", false)
        compare(shownPageId(window), "Settings")
    }

    function test_accountHeaderOpensAccountSettings() {
        const window = openWindow({})
        signedIn(window)
        openAccount(window)
        mouseClick(child(card(window), "accountHeader"))
        compare(openedUrls.urls, ["https://account.example:8443/account/settings"])
    }

    function test_windowChangesCloseThePopup() {
        const window = openWindow({ desktop: Qt.size(1600, 900) })
        openAccount(window)
        window.width = window.width - 10
        tryCompare(popup(window), "opened", false)
    }

    function test_longNameShowsTip() {
        const window = openWindow({})
        oauth.bootstrapUserInfoReady("A very long user name that cannot fit in the card at all", "ada@example.org", "")
        tryVerify(function() { return card(window) !== null && card(window).userName !== "" })
        openAccount(window)
        const name = child(card(window), "userName")
        compare(name.width, 241)
        compare(name.truncated, true)
        mouseMove(name, 20, name.height / 2)
        tryCompare(name, "tipShown", true)
        mouseMove(window.pageListView, 10, 10)
        tryCompare(name, "tipShown", false)
    }
}
