import QtQml

// The rows of a card's options popup, in order.
QtObject {
    enum Options {
        Update,
        RemoveApp
    }

    readonly property var options: [MoreOptionModel.Update, MoreOptionModel.RemoveApp]

    function title(option) {
        return option === MoreOptionModel.Update ? qsTr("Update") : qsTr("Remove App")
    }

    function icon(option, enabled) {
        if (option === MoreOptionModel.Update)
            return enabled ? ResourcesPath.updateImage : ResourcesPath.updateDisabledImage
        return enabled ? ResourcesPath.deleteImage : ResourcesPath.deleteDisabledImage
    }
}
