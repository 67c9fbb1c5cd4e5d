import QtQuick
import QtMultimedia
import QtTest
import Controller
import "qrc:/Resources"

// The application detail, the supported-devices popup, the media player and the explore page.
WindowTestCase {
    name: "Detail"

    function openDetail(fields, detail) {
        Controller.reset()
        const details = {}
        details["Alpha"] = detail || {}
        const window = openWindow({ apps: [app("Alpha", fields || {})], monitors: ["ZD2790"] })
        Controller.applicationDetailModule.details = details
        scanEnded()
        const page = window.pageListView.currentItem.item
        waitForRendering(window.contentItem)
        mouseClick(page.applicationList.cellAt(0).card, 150, 200)
        tryCompare(page.detailArea, "visible", true)
        return { window: window, page: page, info: page.detailArea.detail }
    }

    function test_detailTakesTheDetailModulesTexts() {
        const opened = openDetail({ latestVersion: "1.0.0", description: "Card text" },
            { version: "2.5.1", description: "Detail text", size: "12 MB", compatibility: "Linux",
              features: ["One", "Two"] })
        compare(opened.page.currentAppName, "Alpha")
        compare(child(opened.info, "detailName").text, "Alpha")
        compare(child(opened.info, "detailVersion").text, "2.5.1")
        compare(child(opened.info, "detailDescription").text, "Detail text")
        compare(child(opened.info, "detailSize").text, "12 MB")
        compare(child(opened.info, "detailCompatibility").text, "Linux")
        compare(opened.info.features, ["One", "Two"])
        compare(opened.page.flickable.visible, false)
        mouseClick(child(opened.page.detailArea, "backButton"))
        compare(opened.page.detailArea.visible, false)
        compare(opened.page.currentAppName, "")
        compare(opened.page.flickable.visible, true)
    }

    function test_detailLayout_data() {
        return [
            { tag: "install", fields: { itemStatus: 0 }, action: "Install", get: false, version: true, more: true },
            { tag: "open", fields: { itemStatus: 3 }, action: "Open", get: false, version: true, more: true },
            { tag: "wait", fields: { itemStatus: 1 }, action: "", get: false, version: true, more: false },
            { tag: "link only", fields: { itemStatus: 0, appSource: "WebLink" }, action: "", get: true, version: false, more: false }
        ]
    }

    function test_detailLayout(data) {
        const opened = openDetail(data.fields, { version: "2.0", size: "3 MB" })
        const button = child(opened.info, "detailActionButton")
        tryCompare(button, "visible", data.action !== "")
        if (data.action !== "")
            compare(button.text, data.action)
        compare(button.width, 150)
        compare(child(opened.info, "detailGetButton").visible, data.get)
        compare(child(opened.info, "versionEntry").visible, data.version)
        compare(child(opened.info, "detailMoreButton").visible, data.more)
        // Without the version entry the size starts the row.
        compare(child(opened.info, "sizeEntry").x === 0, !data.version)
    }

    function test_cardChangesReachTheDetail() {
        const opened = openDetail({ itemStatus: 0 })
        const model = Controller.applicationModule.applicationListModel
        model.setProperty(0, "itemStatus", 2)
        model.setProperty(0, "downloadProgress", 0.25)
        compare(opened.info.itemStatus, 2)
        compare(child(opened.info, "detailProgressText").text, "25%")
        tryCompare(child(opened.info, "detailProgress"), "visible", true)
        model.setProperty(0, "status", 1)
        model.setProperty(0, "itemStatus", 3)
        compare(child(opened.info, "detailUpdateDot").visible, true)
        tryCompare(child(opened.info, "detailActionButton"), "visible", true)
        compare(child(opened.info, "detailActionButton").text, "Open")
    }

    function test_detailActionsAreTheCards() {
        const opened = openDetail({ itemStatus: 3, forceUpdateStatus: 1 })
        mouseClick(child(opened.info, "detailActionButton"))
        tryCompare(opened.window.confirmPopup, "opened", true)
        const page = opened.window.confirmPopup.contentLoader.item
        compare(page.currentTarget, opened.info)
        compare(page.description, "You have connected a new monitor. Please update the app to receive complete service and support.")
        mouseClick(child(page, "confirmButton"))
        compare(Controller.callsNamed("downloadApplicationByIndex").length, 1)
    }

    function test_networkReturnReopensTheDetail() {
        const opened = openDetail({}, { version: "1.0" })
        Controller.applicationDetailModule.details = { "Alpha": { version: "3.0" } }
        Controller.networkReconnected()
        tryCompare(child(opened.info, "detailVersion"), "text", "3.0")
        compare(opened.page.detailArea.visible, true)
    }

    function test_supportDevices_data() {
        return [
            { tag: "every monitor", map: {}, tabs: [], models: [], all: true },
            { tag: "two series", map: { zd: ["zd2790", "zd3290"], za: ["za2450"] },
              tabs: ["ZD models", "ZA models"], models: ["ZD2790", "ZD3290"], all: false }
        ]
    }

    function test_supportDevices(data) {
        const opened = openDetail({}, { monitorList: data.map })
        const devices = opened.window.pageListView.supportDevices
        mouseClick(child(opened.info, "supportDevicesButton"))
        tryCompare(devices, "opened", true)
        compare(child(devices.contentItem, "allMonitorsText").visible, data.all)
        compare(devices.seriesKeys.length, data.tabs.length)
        for (let i = 0; i < data.tabs.length; ++i)
            compare(child(devices.contentItem, "seriesTab" + i).text, data.tabs[i])
        compare(devices.models.map(function(m) { return m.toUpperCase() }), data.models)
        compare(devices.modelFlick.contentHeight, 44 + Math.ceil(data.models.length * 34 / 3))
        if (data.tabs.length < 2)
            return
        mouseClick(child(devices.contentItem, "seriesTab1"))
        compare(devices.models, ["za2450"])
        mouseClick(child(devices.contentItem, "supportCloseButton"))
        tryCompare(devices, "visible", false)
        devices.open()
        compare(devices.selectedSeries, 0)
        compare(devices.models, ["zd2790", "zd3290"])
        devices.close()
    }

    function test_mediaKind_data() {
        return [
            { tag: "upper-case MP4", source: "file:///orbis-test-missing/a.MP4", video: true },
            { tag: "mkv", source: "file:///orbis-test-missing/a.mkv", video: true },
            { tag: "mov", source: "file:///orbis-test-missing/a.Mov", video: true },
            { tag: "avi", source: "file:///orbis-test-missing/a.avi", video: true },
            { tag: "webm", source: "file:///orbis-test-missing/a.webm", video: false },
            { tag: "picture", source: "file:///orbis-test-missing/a.png", video: false },
            { tag: "mp4 inside the name", source: "file:///orbis-test-missing/a.mp4.png", video: false }
        ]
    }

    function test_mediaKind(data) {
        const opened = openDetail({}, { content: [{ source: data.source, thumbnail: "" }] })
        const player = opened.window.pageListView.applicationPlayer
        mouseClick(child(opened.info, "mediaCell0"))
        tryCompare(player, "opened", true)
        compare(player.mediaSource, data.source)
        compare(player.isVideo, data.video)
        compare(child(player.contentItem, "videoPlayer").visible, data.video)
        compare(child(player.contentItem, "pictureImage").visible, !data.video)
        // The media area keeps its aspect inside the popup.
        const area = player.mediaArea
        verify(Math.abs(area.width / area.height - 1330 / 819) < 0.01)
        verify(area.x >= 445)
        player.close()
    }

    // The busy indicator turns only while a picture loads: never for a video without a thumbnail
    // or for a picture that cannot be loaded, in the cell or in the media player.
    function test_busyIndicatorOnlyWhileLoading_data() {
        return [
            { tag: "video without thumbnail", entry: { source: testClip }, status: Image.Null },
            { tag: "video with thumbnail", entry: { source: testClip, thumbnail: ResourcesPath.tutorial1Image },
              status: Image.Ready },
            { tag: "missing thumbnail", entry: { source: testClip, thumbnail: "file:///orbis-test-missing/t.png" },
              status: Image.Error },
            { tag: "missing picture", entry: { source: "file:///orbis-test-missing/a.png" }, status: Image.Error }
        ]
    }

    function test_busyIndicatorOnlyWhileLoading(data) {
        const opened = openDetail({}, { content: [data.entry] })
        const cell = child(opened.info, "mediaCell0")
        tryCompare(child(cell, "mediaImage"), "status", data.status)
        tryCompare(child(cell, "mediaBusyIndicator"), "visible", false)

        const player = opened.window.pageListView.applicationPlayer
        mouseClick(cell)
        tryCompare(player, "opened", true)
        if (!player.isVideo)
            tryCompare(child(player.contentItem, "pictureImage"), "status", Image.Error)
        tryCompare(child(player.contentItem, "pictureBusyIndicator"), "visible", false)
        player.close()
    }

    function test_videoPlayer() {
        const opened = openDetail({}, { content: [{ source: testClip, thumbnail: "" }] })
        const player = opened.window.pageListView.applicationPlayer
        mouseClick(child(opened.info, "mediaCell0"))
        tryCompare(player, "opened", true)
        const video = player.videoPlayer
        compare(video.playerState, "Stopped")
        compare(child(video, "playImage").visible, true)
        mouseClick(video)
        compare(video.playerState, "Playing")
        tryCompare(video.mediaPlayer, "playbackState", 1)
        mouseClick(video)
        compare(video.playerState, "Paused")
        player.close()
        tryCompare(video, "playerState", "Stopped")
        compare(video.mediaPlayer.position, 0)
    }

    function test_videoError() {
        const opened = openDetail({}, { content: [{ source: "file:///nonexistent/clip.mp4" }] })
        const player = opened.window.pageListView.applicationPlayer
        ignoreWarning(/Video loading failed:/)
        mouseClick(child(opened.info, "mediaCell0"))
        tryCompare(player, "opened", true)
        mouseClick(player.videoPlayer)
        tryCompare(player.videoPlayer, "playerState", "Error")
        const text = child(player.videoPlayer, "errorText")
        verify(text.text.indexOf("Can't load video\n") === 0, text.text)
        compare(child(player.videoPlayer, "errorOverlay").visible, true)
        mouseClick(player.videoPlayer)
        compare(player.videoPlayer.playerState, "Error")
        player.close()
    }

    function explorePage(language) {
        Controller.reset()
        const window = openWindow({ language: language })
        Controller.remoteDataModule.explorePosts = [
            { imageSource: "", link: "https://news.example/1",
              title: { "en-US": "First", "zh-TW": "第一" }, description: { "en-US": "About one" } },
            { imageSource: "", link: "javascript:alert(1)", title: { "en-US": "Second" }, description: {} }
        ]
        Controller.remoteDataModule.exploreVideos = [ { link: testClip, thumbnail: ResourcesPath.tutorial1Image },
                                                      { link: testClip, thumbnail: ResourcesPath.tutorial1Image } ]
        window.pageListView.setPage("Explore")
        waitForRendering(window.contentItem)
        return { window: window, page: window.pageListView.currentItem.item }
    }

    function test_exploreTexts_data() {
        return [
            { tag: "en_US", language: "en_US", titles: ["First", "Second"], descriptions: ["About one", ""], read: "Read Post", video: "Video" },
            { tag: "zh_TW", language: "zh_TW", titles: ["第一", ""], descriptions: ["", ""], read: "瞭解更多", video: "影片" }
        ]
    }

    function test_exploreTexts(data) {
        const opened = explorePage(data.language)
        const posts = opened.page.posts
        compare(posts.count, 2)
        for (let i = 0; i < 2; ++i) {
            compare(child(posts.itemAt(i), "postTitle").text, data.titles[i])
            compare(child(posts.itemAt(i), "postDescription").text, data.descriptions[i])
            compare(child(posts.itemAt(i), "readPost").text, data.read)
        }
        compare(child(opened.page, "videoTitle").text, data.video)
    }

    function test_exploreLinks() {
        const opened = explorePage("en_US")
        mouseClick(child(opened.page.posts.itemAt(0), "readPost"))
        ignoreWarning(/Refusing to open a link that is not http or https/)
        mouseClick(child(opened.page.posts.itemAt(1), "readPost"))
        compare(openedUrls.urls, ["https://news.example/1"])
    }

    function test_postWithoutPictureShowsNoBusyIndicator() {
        const opened = explorePage("en_US")
        const post = opened.page.posts.itemAt(0)
        compare(child(post, "postImage").status, Image.Null)
        tryCompare(child(post, "postBusyIndicator"), "visible", false)
    }

    function test_exploreEmpty() {
        const window = openWindow({})
        window.pageListView.setPage("Explore")
        const page = window.pageListView.currentItem.item
        compare(page.posts.count, 0)
        compare(page.videos.count, 0)
        compare(child(page, "recentPostTitle").visible, true)
        compare(child(page, "videoTitle").visible, true)
    }

    function reveal(page, item) {
        page.flickable.contentY = item.mapToItem(page.flickable.contentItem, 0, 0).y - 20
        waitForRendering(page)
    }

    // The mouse passes over a player before it clicks it, as a user's does: the pass shows the
    // first frame in place of the thumbnail.
    function hoverAndClick(page, player) {
        reveal(page, player)
        mouseMove(player)
        compare(player.preloaded, true)
        tryCompare(player, "preloading", false)
        tryCompare(player.mediaPlayer, "playbackState", MediaPlayer.PausedState)
        compare(child(player, "thumbnailImage").visible, false)
        mouseClick(player)
        compare(player.playerState, "Playing")
        tryCompare(player.mediaPlayer, "playbackState", MediaPlayer.PlayingState)
    }

    function test_oneVideoAtATime() {
        const opened = explorePage("en_US")
        const first = opened.page.videos.itemAt(0).player
        const second = opened.page.videos.itemAt(1).player
        compare(child(first, "thumbnailImage").visible, true)
        hoverAndClick(opened.page, first)
        hoverAndClick(opened.page, second)
        compare(first.playerState, "Stopped")
        tryCompare(first.mediaPlayer, "playbackState", MediaPlayer.PausedState)
        tryCompare(first.mediaPlayer, "position", 0)
        compare(child(first, "thumbnailImage").visible, true)
        compare(child(first, "playImage").visible, true)
        compare(opened.page.currentPlayer, second)

        // Back over the first one: it preloads its first frame again and the second stops in turn.
        hoverAndClick(opened.page, first)
        compare(second.playerState, "Stopped")
        compare(child(second, "thumbnailImage").visible, true)
        compare(opened.page.currentPlayer, first)
    }
}
