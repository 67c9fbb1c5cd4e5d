import QtQuick
import QtTest

// The test case itself is invisible; the pages live in a visible host beside it.
Item {
    width: 400
    height: 300

    Item {
        id: host
        anchors.fill: parent
    }

    TestCase {
        name: "PageListView"
        when: windowShown

        Component {
            id: pageTable
            ListModel {}
        }

        function makeView(rows) {
            const model = createTemporaryObject(pageTable, this)
            for (let i = 0; i < rows.length; ++i)
                model.append(rows[i])
            const component = Qt.createComponent("qrc:/Resources/PageListView.qml")
            compare(component.status, Component.Ready, component.errorString())
            return createTemporaryObject(component, host, { pageModel: model, width: 400, height: 300 })
        }

        function test_failedPagesAreLeftOut() {
            ignoreWarning(/\[PageListView\] preload failed: qrc:\/Resources\/MissingPage\.qml/)
            const view = makeView([
                { pageId: "Missing", path: "qrc:/Resources/MissingPage.qml" },
                { pageId: "Explore", path: "qrc:/Resources/ExplorePage.qml" },
                { pageId: "Settings", path: "qrc:/Resources/SettingsPage.qml" }
            ])
            view.setPage("Settings")
            compare(view.currentItem.pageId, "Settings")
            compare(Object.keys(view.pages).sort(), ["Explore", "Settings"])
            compare(view.pages["Explore"].visible, false)
            compare(view.pages["Settings"].visible, true)
            compare(view.pages["Settings"].width, 400)
            ignoreWarning(/\[PageListView\] setPage: page not found: Missing/)
            view.setPage("Missing")
            compare(view.currentItem.pageId, "Settings")
        }

        function test_deferredCreationShowsTheFirstPage() {
            const view = makeView([
                { pageId: "Explore", path: "qrc:/Resources/ExplorePage.qml" },
                { pageId: "Settings", path: "qrc:/Resources/SettingsPage.qml" }
            ])
            compare(view.currentItem.item, null)
            tryCompare(view.currentItem, "pageId", "Explore")
            compare(view.pages["Explore"].visible, true)
            // Pages are created once; showing another keeps the same objects.
            const explore = view.pages["Explore"]
            view.setPage("Settings")
            view.setPage("Explore")
            compare(view.pages["Explore"], explore)
        }
    }
}
