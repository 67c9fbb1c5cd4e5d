<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>ApplicationButton</name>
    <message>
        <source>Install</source>
        <translation>安裝</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開啟</translation>
    </message>
</context>
<context>
    <name>ApplicationDownloadHelper</name>
    <message>
        <source> Update Required</source>
        <translation> 需要更新</translation>
    </message>
    <message>
        <source>The application is currently in use. Please close it to proceed with the update.</source>
        <translation>應用程式正在使用中，請先關閉它再繼續更新。</translation>
    </message>
</context>
<context>
    <name>ApplicationInfo</name>
    <message>
        <source>Are you sure you want to remove this App</source>
        <translation>您確定要移除此應用程式嗎</translation>
    </message>
    <message>
        <source>Compatibility</source>
        <translation>相容性</translation>
    </message>
    <message>
        <source>Feature List</source>
        <translation>功能列表</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>取得</translation>
    </message>
    <message>
        <source>New version is available</source>
        <translation>有新版本可用</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Support Devices</source>
        <translation>支援裝置</translation>
    </message>
    <message>
        <source>Thank you for using Orbiscope. To ensure comprehensive support, please follow the prompts to update the relevant apps.</source>
        <translation>感謝您使用 Orbiscope。為確保完整的支援，請依照提示更新相關應用程式。</translation>
    </message>
    <message>
        <source>Thank you for using Lumora Orbiscope  for the first time. To ensure comprehensive support, please follow the prompts to update the relevant apps.</source>
        <translation>感謝您首次使用 Lumora Orbiscope。為確保完整的支援，請依照提示更新相關應用程式。</translation>
    </message>
    <message>
        <source>There is a newer version of the &quot;%1&quot; available.Would you like to download and install the update?</source>
        <translation>「%1」有較新的版本。您要下載並安裝此更新嗎？</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>User Guide</source>
        <translation>使用手冊</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Videos &amp; Screenshots</source>
        <translation>影片與截圖</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>You don’t have the monitor, do you want to install?</source>
        <translation>您沒有連接此顯示器，仍要安裝嗎？</translation>
    </message>
    <message>
        <source>You have connected a new monitor. Please update the app to receive complete service and support.</source>
        <translation>您已連接新的顯示器。請更新應用程式以獲得完整的服務與支援。</translation>
    </message>
</context>
<context>
    <name>ApplicationListItem</name>
    <message>
        <source>Are you sure you want to remove this App</source>
        <translation>您確定要移除此應用程式嗎</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>取得</translation>
    </message>
    <message>
        <source>New version is available</source>
        <translation>有新版本可用</translation>
    </message>
    <message>
        <source>Thank you for using Orbiscope. To ensure comprehensive support, please follow the prompts to update the relevant apps.</source>
        <translation>感謝您使用 Orbiscope。為確保完整的支援，請依照提示更新相關應用程式。</translation>
    </message>
    <message>
        <source>Thank you for using Lumora Orbiscope  for the first time. To ensure comprehensive support, please follow the prompts to update the relevant apps.</source>
        <translation>感謝您首次使用 Lumora Orbiscope。為確保完整的支援，請依照提示更新相關應用程式。</translation>
    </message>
    <message>
        <source>There is a newer version of the &quot;%1&quot; available.Would you like to download and install the update?</source>
        <translation>「%1」有較新的版本。您要下載並安裝此更新嗎？</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>You don’t have the monitor, do you want to install?</source>
        <translation>您沒有連接此顯示器，仍要安裝嗎？</translation>
    </message>
    <message>
        <source>You have connected a new monitor. Please update the app to receive complete service and support.</source>
        <translation>您已連接新的顯示器。請更新應用程式以獲得完整的服務與支援。</translation>
    </message>
</context>
<context>
    <name>ApplicationsPage</name>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Support for %1</source>
        <translation>支援 %1</translation>
    </message>
</context>
<context>
    <name>ConfirmOKPage</name>
    <message>
        <source>Are you sure you want to remove this App</source>
        <translation>您確定要移除此應用程式嗎</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
</context>
<context>
    <name>ConfirmPage</name>
    <message>
        <source>Are you sure you want to remove this App</source>
        <translation>您確定要移除此應用程式嗎</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>稍後</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
</context>
<context>
    <name>ConnectionLostPage</name>
    <message>
        <source>Lost Connection</source>
        <translation>連線中斷</translation>
    </message>
    <message>
        <source>No network connection found. Please reconnect or try again.</source>
        <translation>找不到網路連線。請重新連線或再試一次。</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>再試一次</translation>
    </message>
</context>
<context>
    <name>CustomedVideoPlayer</name>
    <message>
        <source>Can&apos;t load video
</source>
        <translation>無法載入影片
</translation>
    </message>
</context>
<context>
    <name>ExplorePage</name>
    <message>
        <source>Read Post</source>
        <translation>瞭解更多</translation>
    </message>
    <message>
        <source>Recent Post</source>
        <translation>最新文章</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>影片</translation>
    </message>
</context>
<context>
    <name>ForceUpdateEachAppsOrbisPage</name>
    <message>
        <source>Complete Pending Updates</source>
        <translation>完成待處理的更新</translation>
    </message>
    <message>
        <source>Complete Update</source>
        <translation>完成更新</translation>
    </message>
    <message>
        <source>Downloading Updates</source>
        <translation>正在下載更新</translation>
    </message>
    <message>
        <source>Getting the latest app versions. Please wait while the downloads complete.</source>
        <translation>正在取得最新的應用程式版本。請稍候，直到下載完成。</translation>
    </message>
    <message>
        <source>Installing Updates</source>
        <translation>正在安裝更新</translation>
    </message>
    <message>
        <source>Installing the update now. This may take a moment - please don&apos;t close the window.</source>
        <translation>正在安裝更新，這可能需要一點時間，請勿關閉視窗。</translation>
    </message>
    <message>
        <source>Some apps need to be updated to work properly with the latest Orbiscope. Please update them before continuing.</source>
        <translation>部分應用程式需要更新才能與最新的 Orbiscope 正常運作。請先更新後再繼續。</translation>
    </message>
    <message>
        <source>Some apps were not fully updated. Please complete the updates to ensure compatibility with latest Orbiscope.</source>
        <translation>部分應用程式未完整更新。請完成更新，以確保與最新的 Orbiscope 相容。</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>立即更新</translation>
    </message>
    <message>
        <source>Update Required</source>
        <translation>更新需求</translation>
    </message>
</context>
<context>
    <name>ForceUpdateOrbisPage</name>
    <message>
        <source>Downloading new update..</source>
        <translation>正在下載新的更新..</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>正在安裝...</translation>
    </message>
    <message>
        <source>To access the latest features and ensure full compatibility, this update is required. The application will restart to complete the process.
The following update includes:</source>
        <translation>為了使用最新功能並確保完整相容，必須進行此更新。應用程式將重新啟動以完成更新。
此更新包含：</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>再試一次</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Update Failed</source>
        <translation>更新失敗</translation>
    </message>
    <message>
        <source>Update Required</source>
        <translation>更新需求</translation>
    </message>
    <message>
        <source>• Apps installed via Orbiscope</source>
        <translation>• 透過 Orbiscope 安裝的應用程式</translation>
    </message>
    <message>
        <source>• Orbiscope</source>
        <translation>• Orbiscope</translation>
    </message>
</context>
<context>
    <name>ForceUpdatePage</name>
    <message>
        <source>Are you sure you want to remove this App</source>
        <translation>您確定要移除此應用程式嗎</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
</context>
<context>
    <name>LmAerrorDiagPopup</name>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
</context>
<context>
    <name>LmAloggedInUserCard</name>
    <message>
        <source>Logout</source>
        <translation>登出</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
</context>
<context>
    <name>LmAloggedOutUserCard</name>
    <message>
        <source>Log in</source>
        <translation>登入</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Use Lumora Account</source>
        <translation>使用 Lumora 帳號</translation>
    </message>
</context>
<context>
    <name>LmAloggingWaitingDiagPopup</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Signing with Lumora Account...</source>
        <translation>正在使用 Lumora 帳號登入...</translation>
    </message>
</context>
<context>
    <name>MonitorInfoPopup</name>
    <message>
        <source>Firmware Version : </source>
        <translation>韌體版本 : </translation>
    </message>
    <message>
        <source>Monitor Information</source>
        <translation>顯示器資訊</translation>
    </message>
    <message>
        <source>Resolution : </source>
        <translation>解析度 : </translation>
    </message>
    <message>
        <source>Serial Number : </source>
        <translation>序號 : </translation>
    </message>
</context>
<context>
    <name>MonitorList</name>
    <message>
        <source>Connected Monitors</source>
        <translation>已連接的顯示器</translation>
    </message>
</context>
<context>
    <name>MoreOptionModel</name>
    <message>
        <source>Remove App</source>
        <translation>移除應用程式</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
</context>
<context>
    <name>NetworkDisconnectHint</name>
    <message>
        <source>No network connection found. It is recommended to reconnect to get the latest updates.</source>
        <translation>找不到網路連線。建議重新連線以取得最新的更新。</translation>
    </message>
</context>
<context>
    <name>PagePropertyItem</name>
    <message>
        <source>Applications</source>
        <translation>應用程式</translation>
    </message>
    <message>
        <source>Explore</source>
        <translation>探索</translation>
    </message>
    <message>
        <source>Monitor</source>
        <translation>顯示器功能</translation>
    </message>
    <message>
        <source>Recommend</source>
        <translation>推薦</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Utilities</source>
        <translation>輔助工具</translation>
    </message>
</context>
<context>
    <name>RecommendPage</name>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Install All App</source>
        <translation>安裝全部應用程式</translation>
    </message>
    <message>
        <source>No Monitor Found</source>
        <translation>找不到顯示器</translation>
    </message>
    <message>
        <source>Please connected the monitor</source>
        <translation>請連接您的 Lumora 顯示器</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>Search QuM</source>
        <translation>搜尋 QuM</translation>
    </message>
</context>
<context>
    <name>SettingButton</name>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Language</source>
        <translation>語言</translation>
    </message>
    <message>
        <source>Onboarding Tutorial</source>
        <translation>新手教學</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>版權聲明</translation>
    </message>
    <message>
        <source>© Lumora Corporation. All rights reserved.
Lumora and Orbiscope are trademarks of Lumora Corporation.</source>
        <translation>© Lumora Corporation. 保留所有權利。
Lumora 與 Orbiscope 是 Lumora Corporation 的商標。</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdateButton</name>
    <message>
        <source>Check for Updated</source>
        <translation>檢查更新</translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation>檢查中...</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>下載中...</translation>
    </message>
    <message>
        <source>Install available updates</source>
        <translation>安裝可用的更新</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>正在安裝...</translation>
    </message>
    <message>
        <source>You are on the latest version!</source>
        <translation>您使用的是最新版本！</translation>
    </message>
</context>
<context>
    <name>SupportDevices</name>
    <message>
        <source>Compatible with all Lumora monitor models, excluding models requiring specific hardware limitations (e.g., ZD2290).</source>
        <translation>相容所有 Lumora 顯示器型號，但不包括有特定硬體限制的型號（例如 ZD2290）。</translation>
    </message>
    <message>
        <source>Support Devices</source>
        <translation>支援裝置</translation>
    </message>
    <message>
        <source>models</source>
        <translation>型號</translation>
    </message>
</context>
<context>
    <name>TutorialPage</name>
    <message>
        <source>Embark on an enjoyable journey with the Lumora Orbiscope – start exploring now!</source>
        <translation>與 Lumora Orbiscope 一起展開愉快的旅程 – 立即開始探索！</translation>
    </message>
    <message>
        <source>Enjoy &amp; Start</source>
        <translation>盡情享受，開始吧</translation>
    </message>
    <message>
        <source>Explore</source>
        <translation>探索</translation>
    </message>
    <message>
        <source>Explore the latest Lumora products and hottest news through the &quot;Explore&quot; feature.</source>
        <translation>透過「探索」功能，瀏覽 Lumora 最新產品與最熱門的消息。</translation>
    </message>
    <message>
        <source>Get Started</source>
        <translation>開始使用</translation>
    </message>
    <message>
        <source>It is a cutting-edge interface that simplifies control for all software associated with our displays and designed to revolutionize your user experience by providing a unified platform for managing and optimizing software services. Get ready for a display revolution!</source>
        <translation>這是一個先進的介面，簡化了所有與我們顯示器相關軟體的操作，並提供一個統一的平台來管理與最佳化軟體服務，徹底革新您的使用體驗。準備迎接顯示器的革命吧！</translation>
    </message>
    <message>
        <source>Monitors &amp; Software applications</source>
        <translation>顯示器與軟體應用程式</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>No matter which Lumora display series you own, easily connect multiple screens and discover a myriad of corresponding software services.</source>
        <translation>無論您擁有哪個 Lumora 顯示器系列，都能輕鬆連接多個螢幕，並探索眾多相對應的軟體服務。</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>略過</translation>
    </message>
    <message>
        <source>Welcome to
 Lumora Orbiscope!</source>
        <translation>歡迎使用
 Lumora Orbiscope！</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Login timed out or duplicated.
Please close extra tabs and try again. (Error Code: </source>
        <translation>登入逾時或重複。
請關閉多餘的分頁後再試一次。(錯誤代碼:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Please close the app(s) to continue the update.</source>
        <translation>請關閉應用程式以繼續更新。</translation>
    </message>
    <message>
        <source>Something went wrong. Please try clicking&#xd;
&quot;Log in&quot; again. (Error Code: </source>
        <translation>發生錯誤。請再次點擊&#xd;
「登入」。(錯誤代碼:</translation>
    </message>
    <message>
        <source>The following app(s) need to be updated to work properly: </source>
        <translation>下列應用程式需要更新才能正常運作：</translation>
    </message>
    <message>
        <source>Update Required</source>
        <translation>更新需求</translation>
    </message>
</context>
</TS>
