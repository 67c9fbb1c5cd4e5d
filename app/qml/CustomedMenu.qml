import QtQuick
import QtQuick.Controls

// The navigation menu. Rows, sub-rows and the monitor rows share one exclusive group.
Column {
    id: menu

    property ListModel menuModel
    property ButtonGroup buttonGroup
    property string startPageId
    property bool minimized: false

    // The page of a row, with the item mask that says which part of it to show.
    signal pageRequested(string pageId, int itemMask)

    spacing: 14

    function setCurrentOption(pageId) {
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row && row.pageId === pageId)
                row.menuRow.checked = true
        }
    }

    function clearSubMenuCheck() {
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row)
                row.clearSubChecks()
        }
    }

    function checkedPageId() {
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row && row.menuRow.checked)
                return row.pageId
        }
        return ""
    }

    Repeater {
        id: rows
        model: menu.menuModel

        delegate: Column {
            id: entry

            required property string pageId
            required property string title
            required property string icon
            required property string hoveredIcon
            required property bool expandable
            required property int itemMask
            required property var subEntries
            property alias menuRow: menuRow

            width: menu.width
            spacing: 0

            function clearSubChecks() {
                for (let i = 0; i < subRows.count; ++i) {
                    const sub = subRows.itemAt(i)
                    if (sub)
                        sub.checked = false
                }
            }

            CustomedMenuItem {
                id: menuRow
                objectName: "menuRow_" + entry.pageId
                width: parent.width
                pageId: entry.pageId
                title: entry.title
                iconSource: entry.icon
                hoveredIconSource: entry.hoveredIcon
                expandable: entry.expandable
                minimized: menu.minimized
                itemMask: entry.itemMask
                checked: entry.pageId === menu.startPageId
                ButtonGroup.group: menu.buttonGroup
                onClicked: {
                    menu.clearSubMenuCheck()
                    checked = true
                    menu.pageRequested(entry.pageId, entry.itemMask)
                }
            }

            Repeater {
                id: subRows
                model: entry.subEntries

                delegate: CustomedSubMenuItem {
                    required property var model

                    objectName: "subRow_" + model.pageId
                    width: entry.width
                    visible: menuRow.expanded
                    pageId: model.pageId
                    title: model.title
                    iconSource: model.icon
                    itemMask: model.itemMask
                    minimized: menu.minimized
                    ButtonGroup.group: menu.buttonGroup
                    onClicked: {
                        checked = true
                        menuRow.checked = false
                        menu.pageRequested(entry.pageId, itemMask)
                    }
                }
            }
        }
    }
}
