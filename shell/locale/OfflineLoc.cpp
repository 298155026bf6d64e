/*
 * Turns start-up texts compiled into the program into one table per language and hands the current
 * language's table to Loc. Initialise drives it: Loc settles the language first, the tables are
 * built if there are none, and the table found under the language code is stored as Loc's
 * dictionary. Each language is a positional list of texts that MakeTable turns into a map keyed by
 * text id. The tables share one optional, filled by Initialise and emptied by Dispose, so a
 * reference to them must not be kept past Dispose.
 */
#include "shell/locale/OfflineLoc.h"

#include "shell/locale/Loc.h"

namespace lib::locale
{

namespace
{

// The lists in MakeTables fill these fields by position, and since the fields share one type, two
// swapped texts still compile and appear under each other's id. A new field needs a text at the
// same place in every language and an entry in MakeTable. A list that is too short leaves null
// pointers, and a std::string must not be built from one.
struct Texts
{
    const char* alertInfo;
    const char* retry;
    const char* connectionRetry;
    const char* longDownload;
    // MakeTable adds the address and a full stop with nothing in between, so the text itself must
    // end with the space or colon that separates them: "please write to " is followed directly by
    // the address and then ".".
    const char* longDownload2;  // ends with the support address
    const char* loading;
    const char* newVersionIos;
    const char* newVersionAndroid;
    const char* ok;
    const char* newVersionTitle;
    const char* defaultChannel;
    const char* notifications;
};

// The pointers are read only during this call. The map holds its own std::string copies, so the
// temporary Texts and the address need not outlive it.
OfflineLoc::Table MakeTable(const Texts& t, const std::string& inEmail)
{
    // Twelve texts give thirteen entries, because connectionRetry is stored under two ids. The ids
    // must match those passed to Loc::T letter for letter, as "IDS_OK" does for the alert buttons;
    // an id not listed here has no built-in text.
    return {
        {"IDS_ALERT_INFO", t.alertInfo},
        {"IDS_RETRY", t.retry},
        {"IDS_CONNECTION_RETRY", t.connectionRetry},
        {"IDS_GAMESTART_CONNECT_SERVER", t.connectionRetry},
        {"IDS_GAMESTART_CONNECT_SERVER_LONG_DOWNLOAD", t.longDownload},
        {"IDS_GAMESTART_CONNECT_SERVER_LONG_DOWNLOAD_2", std::string(t.longDownload2) + inEmail + "."},
        {"IDS_LOADING_MESSAGE", t.loading},
        {"IDS_NEW_VERSION_IOS", t.newVersionIos},
        {"IDS_NEW_VERSION_ANDROID_GOOGLE_PLAY", t.newVersionAndroid},
        {"IDS_OK", t.ok},
        {"IDS_NEW_VERSION_TITLE", t.newVersionTitle},
        {"IDS_DEFAULT", t.defaultChannel},
        {"IDS_NOTIFICATIONS", t.notifications},
    };
}

// The keys must equal the codes that Loc::Language() returns, since Initialise looks them up by
// exact match. The address becomes part of the texts here, so a later change of
// SupportEmailAddress has no effect on tables already built.
std::map<std::string, OfflineLoc::Table> MakeTables(const std::string& inEmail)
{
    std::map<std::string, OfflineLoc::Table> tables;
    // Literals that follow each other without a comma are joined into one text, which is how the
    // long messages span several lines. A comma lost between two texts would merge them and move
    // every later text up by one field.
    tables["en"] = MakeTable(
        {"Information", "Retry", "Cannot connect to game server. Please check your internet connection and retry.",
         "Some files are taking longer than usual to download.\nPlease tap retry to reload the game.",
         "There seems to be some difficulty in the connection to download game files. If you have mobile data, try "
         "switching off WIFI and use only mobile data to download. Once the game has started successfully, you can "
         "switch WIFI back on. If the problem persists, please write to ",
         "Populating the pond...", "Please download the newest version from the AppStore.",
         "Please download the newest version from the Google Play Store.", "Ok", "New version available", "Default",
         "Notifications"},
        inEmail);
    // The accented letters stand in the source as they are, so the file has to be saved and
    // compiled as UTF-8, the encoding that Loc also demands of a language file.
    tables["fr"] = MakeTable(
        {"Informations", "Réessayer",
         "Impossible de se connecter au serveur de jeu. Merci de vérifier ta connexion Internet et de ressayer.",
         "Certains fichiers mettent plus longtemps à être téléchargés.\nTape sur réessayer pour re-télécharger le jeu.",
         "La connexion semble avoir du mal à télécharger les fichiers du jeu. Si tu as des données mobiles, essaie de "
         "couper le WIFI et de télécharger uniquement avec les données mobiles. Une fois le jeu lancé, tu pourras "
         "rallumer le WIFI. Si le problème persiste, merci d'écrire à ",
         "Peuplement de l'étang...", "Merci de télécharger la version la plus récente depuis l'AppStore.",
         "Merci de télécharger la version la plus récente depuis Google Play Store.", "OK",
         "Nouvelle version disponible", "Défaut", "Notifications"},
        inEmail);
    tables["it"] = MakeTable(
        {"Informazioni", "Riprova",
         "Impossibile connettersi al server di gioco. Controlla la connessione a Internet e riprova.",
         "Alcuni file impiegano più tempo a caricarsi.\nTocca di nuovo per favore, per provare a ricaricare il gioco.",
         "Sembra che la connessione abbia difficoltà a scaricare i file del gioco. Se hai dati mobili, prova a "
         "spegnere il WIFI e a scaricare solo con i dati mobili. Una volta avviato il gioco, puoi riaccendere il "
         "WIFI. Se il problema persiste, scrivi a ",
         "Popolamento del laghetto...", "Scarica l'ultima versione dall'AppStore.",
         "Scarica l'ultima versione da Google Play Store.", "Ok", "Nuova versione disponibile", "Predefinito",
         "Notifiche"},
        inEmail);
    tables["de"] = MakeTable(
        {"Informationen", "Nochmal",
         "Verbindung zum Spielserver fehlgeschlagen. Internetverbindung überprüfen und erneut probieren.",
         "Die Ladung einiger Dateien dauert länger als üblich.\nBitte tippen Sie auf Wiederholung, um das Spiel neu "
         "zu laden.",
         "Beim Herunterladen der Spieldateien scheint es Verbindungsprobleme zu geben. Wenn Sie mobile Daten haben, "
         "schalten Sie WLAN aus und laden Sie nur über mobile Daten herunter. Sobald das Spiel gestartet ist, können "
         "Sie WLAN wieder einschalten. Wenn das Problem weiterhin besteht, schreiben Sie bitte an ",
         "Den Teich bevölkern\u00A0…", "Bitte die letzte Version aus dem AppStore herunterladen.",
         "Bitte die letzte Version des Google-Play-Stores herunterladen.", "Ok", "Neue Version verfügbar", "Standard",
         "Benachrichtigungen"},
        inEmail);
    tables["es"] = MakeTable(
        {"Información", "Reintentar",
         "No se puede conectar al servidor del juego. Comprueba tu conexión a Internet y vuelve a intentarlo.",
         "Algunos archivos necesitan más tiempo de carga que el usual.\nPor favor pulse reintentar para volver a "
         "cargar el juego.",
         "Parece que hay problemas de conexión al descargar los archivos del juego. Si tienes datos móviles, apaga "
         "el WIFI y descarga solo con datos móviles. Cuando el juego se haya iniciado, puedes volver a encender el "
         "WIFI. Si el problema continúa, escribe a ",
         "Poblando el estanque...", "Descarga la última versión de la AppStore.",
         "Descarga la última versión de la Google Play Store.", "Vale", "Nueva versión disponible", "Defecto",
         "Notificaciones"},
        inEmail);
    // Chinese is split by script, simplified here and traditional under "zh-Hant". A bare "zh"
    // would match neither key and leave the dictionary empty.
    tables["zh-Hans"] = MakeTable({"信息", "重试", "无法连接至游戏服务器。请检查你的互联网连接并重试。",
                                   "有些文档的加载时间比平时来的长。请点击重试以重新加载游戏。",
                                   "下载游戏文件的连接似乎有些问题。如果你有移动数据，请尝试关闭WIFI，仅使用移动数据下"
                                   "载。游戏成功启动后，你可以重新打开WIFI。"
                                   "如果问题仍然存在，请写信至 ",
                                   "正在向池塘增加新成员……", "请在AppStore下载最新版本。",
                                   "请在谷歌Play商店下载最新版本。", "确定", "有新版本可用", "默認", "通知"},
                                  inEmail);
    tables["zh-Hant"] =
        MakeTable({"通知", "重試", "無法連線至遊戲伺服器。請檢查你的網路連線並再試一次。",
                   "部分檔案加載時間過長。請點擊重試加載遊戲。",
                   "下載遊戲檔案的連線似乎有些問題。如果你有行動數據，請嘗試關閉WIFI，只使用行動數據下載。遊戲成功啟動"
                   "後，你可以重新開啟WIFI。"
                   "如果問題仍然存在，請寫信至 ",
                   "移動至池塘中…", "請於AppStore下載最新的版本。", "請於Google Play商店下載最新的版本。", "OK",
                   "有新版本可用", "Default", "Notifications"},
                  inEmail);
    // The long-download text ends with a colon and a space, as the Korean one does, so the address
    // follows the sentence instead of standing inside it.
    tables["ja"] = MakeTable(
        {"情報", "再試行", "ゲームサーバーに接続できません。インターネット接続を確認の上、再試行してください。",
         "一部のファイルの読み込みに通常より時間がかかります。 再試行をタップしてゲームをリロードしてください。",
         "ゲームファイルのダウンロード接続に問題があるようです。モバイルデータをお使いの場合は、WIFIをオフにしてモバイ"
         "ルデータのみでダウンロードしてください。"
         "ゲームが正常に起動したら、WIFIをオンに戻せます。問題が解決しない場合は、次のアドレスまでご連絡ください: ",
         "池の生物を生成中…", "AppStoreより最新版をダウンロードしてください。",
         "Google Playストアより最新版をダウンロードしてください。", "OK", "新バージョンを利用可能", "デフォルト",
         "通知"},
        inEmail);
    tables["ko"] =
        MakeTable({"추가 정보", "다시 시도", "게임 서버에 연결할 수 없습니다.인터넷 연결을 확인하고 다시 시도하세요.",
                   "일부 파일을 로드하는 데 평소보다 시간이 오래 걸립니다.탭하여 게임을 다시 로드하십시오. ",
                   "게임 파일을 다운로드하는 연결에 문제가 있는 것 같습니다. 모바일 데이터가 있다면 WIFI를 끄고 모바일 "
                   "데이터로만 다운로드해 보세요. "
                   "게임이 시작되면 WIFI를 다시 켤 수 있습니다. 문제가 계속되면 다음 주소로 연락해 주세요: ",
                   "연못을 채우는 중...", "AppStore에서 최신 버전을 다운로드하세요.",
                   "Google Play스토어 최신 버전을 다운로드하세요.", "확인", "새 버전 배포 중", "기본", "알림"},
                  inEmail);
    tables["th"] =
        MakeTable({"ข้อมูล", "ลองใหม่", "ไม่สามารถเชื่อมต่อกับเซิร์ฟเวอร์เกม กรุณาตรวจการเชื่อมต่ออินเทอร์เน็ตของท่านแล้วลองใหม่",
                   "บางไฟล์ใช้เวลาโหลดนานผิดปกติ กรุณาแตะเพื่อลองโหลดเกมอีกครั้ง",
                   "การเชื่อมต่อเพื่อดาวน์โหลดไฟล์เกมดูเหมือนจะมีปัญหา หากท่านมีข้อมูลมือถือ ลองปิด WIFI และดาวน์โหลดด้วยข้อมูลมือถือเท่านั้น "
                   "เมื่อเกมเริ่มสำเร็จแล้ว ท่านสามารถเปิด WIFI อีกครั้งได้ หากยังมีปัญหา กรุณาเขียนถึง ",
                   "เพิ่มจำนวนปลาในสระ", "กรุณาดาวน์โหลดรุ่นใหม่ล่าสุดจาก AppStore", "กรุณาดาวน์โหลดรุ่นใหม่ล่าสุดจากกูเกิลเพลย์สโตร์",
                   "Ok", "มีรุ่นใหม่ให้ใช้", "ค่าเริ่มต้น", "การแจ้งเตือน"},
                  inEmail);
    // The key has a hyphen where the platform's locale text "pt_BR" has an underscore, so a raw
    // locale cannot be used for the lookup.
    tables["pt-BR"] = MakeTable(
        {"Informações", "Tentar novamente",
         "Não se pode conectar ao servidor do jogo. Por favor, verifique sua conexão à internet e tente novamente.",
         "Alguns arquivos demoram mais tempo do que o habitual para carregar.\nClique em reiniciar para recarregar o "
         "jogo.",
         "Parece haver alguma dificuldade na conexão para baixar os arquivos do jogo. Se você tem dados móveis, "
         "desligue o WIFI e baixe apenas com os dados móveis. Depois que o jogo iniciar, você pode ligar o WIFI "
         "novamente. Se o problema continuar, escreva para ",
         "Populando a lagoa...", "Descarregue a última versão da AppStore.",
         "Descarregue a última versão da Google Play Store.", "Ok", "Nova versão disponível", "Predefinição",
         "Notificações"},
        inEmail);
    return tables;
}

}  // namespace

// Builds nothing itself: before Initialise and after Dispose it returns the shared empty map. That
// map is static, so the returned reference stays valid in this case too.
const std::map<std::string, OfflineLoc::Table>& OfflineLoc::OfflineTranslations()
{
    static const std::map<std::string, Table> kEmpty;
    return _offlineTranslations ? *_offlineTranslations : kEmpty;
}

void OfflineLoc::Initialise()
{
    // Has to come first, as the lookup below needs the language code to be known.
    Loc::Initialise();
    // A repeated call reuses the existing tables, including the address already written into them;
    // after Dispose they are built anew.
    if (!_offlineTranslations)
        _offlineTranslations = MakeTables(SupportEmailAddress);
    // Uses find, as operator[] would add an empty table for an unknown code and make it look like
    // a supported language.
    const auto found = _offlineTranslations->find(Loc::Language());
    // An unknown language gets an empty table, not the English one. Both branches yield a
    // temporary that lives until the end of this statement, so Loc has to keep a copy and not a
    // reference.
    Loc::StoreOfflineTranslations(found != _offlineTranslations->end() ? found->second : Table{});
}

void OfflineLoc::Dispose()
{
    // Frees the tables of all languages at once. A second call finds the optional empty and does
    // nothing.
    _offlineTranslations.reset();
}

}  // namespace lib::locale
