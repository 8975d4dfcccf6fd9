<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Messages</name>
    <message>
        <source>About Orbalo</source>
        <comment>ABOUT_APPLICATION</comment>
        <translation>Über Orbalo</translation>
    </message>
    <message>
        <source>Orbalo %@

Put action-camera movies side by side, add slow motion, fast motion and replays, draw speed and route meters from the cameras&apos; GPS logs, and save one movie.</source>
        <comment>ABOUT_TEXT</comment>
        <translation>Orbalo %@

Stellen Sie Videos von Actionkameras nebeneinander, fügen Sie Zeitlupe, Zeitraffer und Wiederholungen hinzu, zeichnen Sie Tempo- und Streckenanzeigen aus den GPS-Aufzeichnungen der Kameras und speichern Sie alles als ein Video.</translation>
    </message>
    <message>
        <source>The movies are being opened or aligned already. Try again when that is done.</source>
        <comment>ADJUST_BUSY_MSG</comment>
        <translation>Die Videos werden schon geöffnet oder ausgerichtet. Versuchen Sie es erneut, wenn das abgeschlossen ist.</translation>
    </message>
    <message>
        <source>Other movies were opened while the movies were aligned, so nothing was changed.</source>
        <comment>ADJUST_MOVIES_CHANGED_MSG</comment>
        <translation>Während die Videos ausgerichtet wurden, wurden andere Videos geöffnet. Daher wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The movies&apos; sound could not be matched, so their start points stay as they are. Try a longer search range, or type the start point by hand.</source>
        <comment>ADJUST_NO_MATCH_MSG</comment>
        <translation>Der Ton der Videos konnte nicht abgeglichen werden, daher bleiben ihre Startpunkte, wie sie sind. Versuchen Sie einen größeren Suchbereich oder geben Sie den Startpunkt von Hand ein.</translation>
    </message>
    <message>
        <source>Orbalo Help</source>
        <comment>APPLICATION_HELP</comment>
        <translation>Orbalo-Hilfe</translation>
    </message>
    <message>
        <source>Apply</source>
        <comment>APPLY</comment>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Audio</source>
        <comment>AUDIO_BTN</comment>
        <translation>Ton</translation>
    </message>
    <message>
        <source>Average Speed</source>
        <comment>AVERAGE_SPEED_CPT</comment>
        <translation>Durchschnittstempo</translation>
    </message>
    <message>
        <source>The movies cannot be opened: they are not supported or they are protected.</source>
        <comment>BOTH_CONTENT_NO_SUPPORT_MSG</comment>
        <translation>Die Videos können nicht geöffnet werden: Sie werden nicht unterstützt oder sind geschützt.</translation>
    </message>
    <message>
        <source>Bring All to Front</source>
        <comment>BRING_ALL_TO_FRONT</comment>
        <translation>Alle nach vorne bringen</translation>
    </message>
    <message>
        <source>The cache folder &quot;%1&quot; cannot be used: %2. No preview copies can be made, so large movies may not play smoothly in the preview.</source>
        <comment>CACHE_FOLDER_UNUSABLE_MSG</comment>
        <translation>Der Zwischenspeicher-Ordner „%1“ kann nicht verwendet werden: %2. Es können keine Vorschaukopien erstellt werden, daher laufen große Videos in der Vorschau womöglich nicht flüssig.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>CANCEL_BTN</comment>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Clock</source>
        <comment>CLOCK_CPT</comment>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>Do you want to stop saving the movie?</source>
        <comment>CONFIRM_ABORT_EXPORT_MSG</comment>
        <translation>Möchten Sie das Speichern des Videos abbrechen?</translation>
    </message>
    <message>
        <source>The movie could not be saved because the destination folder cannot be written to.</source>
        <comment>CONVERT_CANNOT_WRITE_ERR</comment>
        <translation>Das Video konnte nicht gespeichert werden, weil in den Zielordner nicht geschrieben werden kann.</translation>
    </message>
    <message>
        <source>The movie could not be saved because there is not enough free disk space.</source>
        <comment>CONVERT_DISK_FULL_ERR</comment>
        <translation>Das Video konnte nicht gespeichert werden, weil nicht genug freier Speicherplatz vorhanden ist.</translation>
    </message>
    <message>
        <source>The movie could not be saved.</source>
        <comment>CONVERT_GENERAL_ERR</comment>
        <translation>Das Video konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The data folder &quot;%1&quot; cannot be used: %2. The export log and the table of tagged folders are not written.</source>
        <comment>DATA_FOLDER_UNUSABLE_MSG</comment>
        <translation>Der Datenordner „%1“ kann nicht verwendet werden: %2. Das Exportprotokoll und die Tabelle der markierten Ordner werden nicht geschrieben.</translation>
    </message>
    <message>
        <source>Date</source>
        <comment>DATE_CPT</comment>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Distance</source>
        <comment>DISTANCE_CPT</comment>
        <translation>Strecke</translation>
    </message>
    <message>
        <source>km</source>
        <comment>DISTANCE_KM_UNIT_CPT</comment>
        <translation>km</translation>
    </message>
    <message>
        <source>mi</source>
        <comment>DISTANCE_MILE_UNIT_CPT</comment>
        <translation>mi</translation>
    </message>
    <message>
        <source>Don&apos;t Save</source>
        <comment>DONT_SAVE_BTN</comment>
        <translation>Nicht speichern</translation>
    </message>
    <message>
        <source>Elapsed Time</source>
        <comment>DURATION_CPT</comment>
        <translation>Verstrichene Zeit</translation>
    </message>
    <message>
        <source>Add Speed Segment</source>
        <comment>EDITDIALOG_ADDSLOWSCENE</comment>
        <translation>Tempoabschnitt hinzufügen</translation>
    </message>
    <message>
        <source>Adjust In Point</source>
        <comment>EDITDIALOG_ADJUSTINPOINT</comment>
        <translation>Anfang anpassen</translation>
    </message>
    <message>
        <source>Adjust Out Point</source>
        <comment>EDITDIALOG_ADJUSTOUTPOINT</comment>
        <translation>Ende anpassen</translation>
    </message>
    <message>
        <source>In Point</source>
        <comment>EDITDIALOG_BUTTON_IN_POINT</comment>
        <translation>Anfang</translation>
    </message>
    <message>
        <source>Layout</source>
        <comment>EDITDIALOG_BUTTON_LAYOUT</comment>
        <translation>Anordnung</translation>
    </message>
    <message>
        <source>Out Point</source>
        <comment>EDITDIALOG_BUTTON_OUT_POINT</comment>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Playback Point</source>
        <comment>EDITDIALOG_BUTTON_PLAYBACKPOINT</comment>
        <translation>Startpunkte</translation>
    </message>
    <message>
        <source>Show Meters</source>
        <comment>EDITDIALOG_CHECK_TRACK</comment>
        <translation>Anzeigen einblenden</translation>
    </message>
    <message>
        <source>Delete Segment</source>
        <comment>EDITDIALOG_DELETESLOWSCENE</comment>
        <translation>Abschnitt löschen</translation>
    </message>
    <message>
        <source>This movie has no GPS log, so no speed meters or route map can be drawn. Movies recorded with the camera&apos;s GPS on show them.</source>
        <comment>EDITDIALOG_DESCRIPTIONABOUTVIDEOWITHTRACKINGINFO</comment>
        <translation>Dieses Video hat keine GPS-Aufzeichnung, daher können keine Tempoanzeigen und keine Streckenkarte gezeichnet werden. Videos, die mit eingeschaltetem GPS der Kamera aufgenommen wurden, zeigen sie.</translation>
    </message>
    <message>
        <source>Drag a movie onto another to swap their places.</source>
        <comment>EDITDIALOG_LAYOUTCHANGEDESCRIPTION</comment>
        <translation>Ziehen Sie ein Video auf ein anderes, um ihre Plätze zu tauschen.</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <comment>EDIT_MENU</comment>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Saving was cancelled. No movie was written.</source>
        <comment>EXPORT_CANCELLED_MSG</comment>
        <translation>Das Speichern wurde abgebrochen. Es wurde kein Video geschrieben.</translation>
    </message>
    <message>
        <source>The movie &quot;%@&quot; can no longer be found, so nothing was saved. It may have been moved, renamed or deleted.</source>
        <comment>EXPORT_MOVIE_MISSING_MSG</comment>
        <translation>Das Video „%@“ ist nicht mehr zu finden, daher wurde nichts gespeichert. Es wurde womöglich verschoben, umbenannt oder gelöscht.</translation>
    </message>
    <message>
        <source>A movie is being saved. Do you want to stop saving and close Orbalo?</source>
        <comment>EXPORT_RUNNING_QUIT_MSG</comment>
        <translation>Ein Video wird gerade gespeichert. Möchten Sie das Speichern abbrechen und Orbalo schließen?</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <comment>FILE_MENU</comment>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Saving the movie beside the original.</source>
        <comment>FILE_TARGET_01</comment>
        <translation>Das Video wird neben dem Original gespeichert.</translation>
    </message>
    <message>
        <source>Saving the movie beside &quot;%@&quot;.</source>
        <comment>FILE_TARGET_02</comment>
        <translation>Das Video wird neben „%@“ gespeichert.</translation>
    </message>
    <message>
        <source>Find…</source>
        <comment>FIND_MOVIE_BTN</comment>
        <translation>Suchen …</translation>
    </message>
    <message>
        <source>Where Is %1?</source>
        <comment>FIND_MOVIE_DIALOG</comment>
        <translation>Wo ist %1?</translation>
    </message>
    <message>
        <source>it is missing and cannot be created</source>
        <comment>FOLDER_CANNOT_CREATE</comment>
        <translation>er fehlt und kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>it cannot be written to</source>
        <comment>FOLDER_CANNOT_WRITE</comment>
        <translation>in ihn kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>a file is in the way</source>
        <comment>FOLDER_FILE_IN_PLACE</comment>
        <translation>an seiner Stelle liegt eine Datei</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <comment>FOLDER_MISSING</comment>
        <translation>er existiert nicht</translation>
    </message>
    <message>
        <source>it is not a full path</source>
        <comment>FOLDER_NOT_ABSOLUTE</comment>
        <translation>es ist kein vollständiger Pfad</translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <comment>FOLDER_NOT_OWNED</comment>
        <translation>er gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <comment>HELP_MENU</comment>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>The help could not be opened in a browser. It is installed as %@</source>
        <comment>HELP_NOT_OPENED_MSG</comment>
        <translation>Die Hilfe konnte in keinem Browser geöffnet werden. Sie ist installiert unter %@</translation>
    </message>
    <message>
        <source>Hide Orbalo</source>
        <comment>HIDE_APPLICATION</comment>
        <translation>Orbalo ausblenden</translation>
    </message>
    <message>
        <source>Hide Others</source>
        <comment>HIDE_OTHERS</comment>
        <translation>Andere ausblenden</translation>
    </message>
    <message>
        <source>Your edits cannot be kept as you go: %1. Save the project as a file to keep them.</source>
        <comment>KEPT_EDIT_NOT_WRITTEN_NOTICE</comment>
        <translation>Ihre Bearbeitung kann nicht laufend gesichert werden: %1. Speichern Sie das Projekt als Datei, um sie zu behalten.</translation>
    </message>
    <message>
        <source>Your last edit of these movies was restored</source>
        <comment>KEPT_EDIT_RESTORED_NOTICE</comment>
        <translation>Ihre letzte Bearbeitung dieser Videos wurde wiederhergestellt</translation>
    </message>
    <message>
        <source>Your last edit of these movies could not be read, so it was set aside and the movies open as they are.</source>
        <comment>KEPT_EDIT_SET_ASIDE_NOTICE</comment>
        <translation>Ihre letzte Bearbeitung dieser Videos konnte nicht gelesen werden. Sie wurde beiseitegelegt, und die Videos öffnen sich unbearbeitet.</translation>
    </message>
    <message>
        <source>Preparing movies...</source>
        <comment>LAUNCHDIALOG_WAITFORLAUNCH</comment>
        <translation>Videos werden vorbereitet …</translation>
    </message>
    <message>
        <source>&quot;%@&quot; is a folder, not a movie.</source>
        <comment>LAUNCH_FOLDER_MSG</comment>
        <translation>„%@“ ist ein Ordner, kein Video.</translation>
    </message>
    <message>
        <source>Orbalo has no movie to open and quits.</source>
        <comment>LAUNCH_NOTHING_TO_OPEN_MSG</comment>
        <translation>Orbalo hat kein Video zum Öffnen und wird beendet.</translation>
    </message>
    <message>
        <source>&quot;%@&quot; is not a movie file.</source>
        <comment>LAUNCH_NOT_A_FILE_MSG</comment>
        <translation>„%@“ ist keine Videodatei.</translation>
    </message>
    <message>
        <source>The movie &quot;%@&quot; cannot be found. It may have been moved, renamed or deleted.</source>
        <comment>LAUNCH_NOT_FOUND_MSG</comment>
        <translation>Das Video „%@“ ist nicht zu finden. Es wurde womöglich verschoben, umbenannt oder gelöscht.</translation>
    </message>
    <message>
        <source>The other movies are opened.</source>
        <comment>LAUNCH_OTHERS_OPENED_MSG</comment>
        <translation>Die anderen Videos werden geöffnet.</translation>
    </message>
    <message>
        <source>The last &quot;--f&quot; is not followed by a movie.</source>
        <comment>LAUNCH_PATH_MISSING_MSG</comment>
        <translation>Auf das letzte „--f“ folgt kein Video.</translation>
    </message>
    <message>
        <source>Grid</source>
        <comment>LAYOUT_GRID</comment>
        <translation>Raster</translation>
    </message>
    <message>
        <source>One Large, Three Small</source>
        <comment>LAYOUT_ONE_LARGE_THREE_SMALL</comment>
        <translation>Eins groß, drei klein</translation>
    </message>
    <message>
        <source>Full Picture</source>
        <comment>LAYOUT_ONE_MOVIE</comment>
        <translation>Ganzes Bild</translation>
    </message>
    <message>
        <source>Picture in Picture</source>
        <comment>LAYOUT_PICTURE_IN_PICTURE</comment>
        <translation>Bild im Bild</translation>
    </message>
    <message>
        <source>Side by Side</source>
        <comment>LAYOUT_SIDE_BY_SIDE</comment>
        <translation>Nebeneinander</translation>
    </message>
    <message>
        <source>One Above the Other</source>
        <comment>LAYOUT_STACKED</comment>
        <translation>Übereinander</translation>
    </message>
    <message>
        <source>One Below Two</source>
        <comment>LAYOUT_THREE_HALVES</comment>
        <translation>Eins über zwei</translation>
    </message>
    <message>
        <source>Movie %@</source>
        <comment>LAYOUT_TILE_MOVIE</comment>
        <translation>Video %@</translation>
    </message>
    <message>
        <source>Two Insets</source>
        <comment>LAYOUT_TWO_INSETS</comment>
        <translation>Zwei Einblendungen</translation>
    </message>
    <message>
        <source>Arrange Movies…</source>
        <comment>LAYOUT_WINDOW_MENU_ITEM</comment>
        <translation>Videos anordnen …</translation>
    </message>
    <message>
        <source>Arrange Movies</source>
        <comment>LAYOUT_WINDOW_TITLE</comment>
        <translation>Videos anordnen</translation>
    </message>
    <message>
        <source>The main movie</source>
        <comment>MAIN_MOVIE_SELECTED</comment>
        <translation>Das Hauptvideo</translation>
    </message>
    <message>
        <source>Make Movie %@ the main movie: its sound, and its track when it has one</source>
        <comment>MAIN_MOVIE_TIP</comment>
        <translation>Video %@ zum Hauptvideo machen: sein Ton und, wenn vorhanden, seine GPS-Spur</translation>
    </message>
    <message>
        <source>Map</source>
        <comment>MAP_CPT</comment>
        <translation>Karte</translation>
    </message>
    <message>
        <source>Stop aligning the movies? Their start points stay as they are.</source>
        <comment>MESSAGE_CANCEL_SOUND_MATCHING</comment>
        <translation>Ausrichten der Videos abbrechen? Ihre Startpunkte bleiben, wie sie sind.</translation>
    </message>
    <message>
        <source>Minimize</source>
        <comment>MINIMIZE</comment>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>Turn the movie&apos;s picture left to right, for a camera worn backwards</source>
        <comment>MIRROR_TIP</comment>
        <translation>Das Bild des Videos seitenverkehrt drehen, für eine rückwärts getragene Kamera</translation>
    </message>
    <message>
        <source>This movie cannot be shown.</source>
        <comment>MOVIE_CANNOT_BE_SHOWN_MSG</comment>
        <translation>Dieses Video kann nicht angezeigt werden.</translation>
    </message>
    <message>
        <source>Movie %@ has no sound.</source>
        <comment>MOVIE_HAS_NO_SOUND_TIP</comment>
        <translation>Video %@ hat keinen Ton.</translation>
    </message>
    <message>
        <source>MPEG-4 AVC/H.264</source>
        <comment>MPEG4_AVC_TYPE</comment>
        <translation>MPEG-4 AVC/H.264</translation>
    </message>
    <message>
        <source>No</source>
        <comment>NO_BTN</comment>
        <translation>Nein</translation>
    </message>
    <message>
        <source>None of these movies has sound: the preview plays silently, and the saved movie gets a silent sound track.</source>
        <comment>NO_SOUND_NOTICE</comment>
        <translation>Keines dieser Videos hat Ton: Die Vorschau läuft stumm, und das gespeicherte Video erhält eine stumme Tonspur.</translation>
    </message>
    <message>
        <source>OK</source>
        <comment>OK_BTN</comment>
        <translation>OK</translation>
    </message>
    <message>
        <source>One of the movies cannot be opened: it is not supported or it is protected.</source>
        <comment>ONE_CONTENT_NO_SUPPORT_MSG</comment>
        <translation>Eines der Videos kann nicht geöffnet werden: Es wird nicht unterstützt oder ist geschützt.</translation>
    </message>
    <message>
        <source>The movies could not be opened. %@</source>
        <comment>OPEN_FAILED_MSG</comment>
        <translation>Die Videos konnten nicht geöffnet werden. %@</translation>
    </message>
    <message>
        <source>Open...</source>
        <comment>OPEN_MENU_ITEM</comment>
        <translation>Öffnen …</translation>
    </message>
    <message>
        <source>Open the Others</source>
        <comment>OPEN_OTHERS_BTN</comment>
        <translation>Die anderen öffnen</translation>
    </message>
    <message>
        <source>Pause</source>
        <comment>PAUSE_BTN</comment>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Orbalo aligns the movies by their sound. Choose how far apart they may be.</source>
        <comment>PLAYPOSITIONDIALOG_DESCRIPTION</comment>
        <translation>Orbalo richtet die Videos an ihrem Ton aus. Wählen Sie, wie weit sie auseinanderliegen dürfen.</translation>
    </message>
    <message>
        <source>Aligning movies...</source>
        <comment>PLAYPOSITIONDIALOG_PROGRESS</comment>
        <translation>Videos werden ausgerichtet …</translation>
    </message>
    <message>
        <source>No search</source>
        <comment>PLAYPOSITIONDIALOG_RADIO_0</comment>
        <translation>Nicht suchen</translation>
    </message>
    <message>
        <source>1 minute</source>
        <comment>PLAYPOSITIONDIALOG_RADIO_1MIN</comment>
        <translation>1 Minute</translation>
    </message>
    <message>
        <source>5 minutes</source>
        <comment>PLAYPOSITIONDIALOG_RADIO_5MIN</comment>
        <translation>5 Minuten</translation>
    </message>
    <message>
        <source>Whole movies</source>
        <comment>PLAYPOSITIONDIALOG_RADIO_ALL</comment>
        <translation>Ganze Videos</translation>
    </message>
    <message>
        <source>Align the starts</source>
        <comment>PLAYPOSITIONDIALOG_RADIO_START</comment>
        <translation>Ausrichten</translation>
    </message>
    <message>
        <source>Search range</source>
        <comment>PLAYPOSITIONDIALOG_RADIO_TITLE</comment>
        <translation>Suchbereich</translation>
    </message>
    <message>
        <source>Stopping...</source>
        <comment>PLAYPOSITIONDIALOG_STOPPING</comment>
        <translation>Wird angehalten …</translation>
    </message>
    <message>
        <source>Align Start Points</source>
        <comment>PLAYPOSITIONDIALOG_TITLE</comment>
        <translation>Startpunkte ausrichten</translation>
    </message>
    <message>
        <source>Play</source>
        <comment>PLAY_BTN</comment>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <comment>PREFERENCES...</comment>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Preparing smooth preview %1 %</source>
        <comment>PREVIEW_COPIES_PROGRESS</comment>
        <translation>Flüssige Vorschau wird vorbereitet %1 %</translation>
    </message>
    <message>
        <source>Orbalo is making small copies of the movies in the background so that all of them play smoothly together. Saving always uses the original movies.</source>
        <comment>PREVIEW_COPIES_TOOLTIP</comment>
        <translation>Orbalo erstellt im Hintergrund kleine Kopien der Videos, damit alle zusammen flüssig laufen. Zum Speichern werden immer die Originalvideos verwendet.</translation>
    </message>
    <message>
        <source>Orbalo projects (*.orbalo)</source>
        <comment>PROJECT_FILES_FILTER</comment>
        <translation>Orbalo-Projekte (*.orbalo)</translation>
    </message>
    <message>
        <source>%1 has changed since the project was saved: its segments may no longer fit.</source>
        <comment>PROJECT_MOVIE_CHANGED_NOTICE</comment>
        <translation>%1 hat sich geändert, seit das Projekt gespeichert wurde: Seine Abschnitte passen womöglich nicht mehr.</translation>
    </message>
    <message>
        <source>A movie of this project is not where it was, nor beside the project. Show where it is now?</source>
        <comment>PROJECT_MOVIE_MISSING_MSG</comment>
        <translation>Ein Video dieses Projekts ist weder dort, wo es war, noch neben dem Projekt. Zeigen, wo es jetzt ist?</translation>
    </message>
    <message>
        <source>The project &quot;%1&quot; could not be saved: %2.</source>
        <comment>PROJECT_NOT_SAVED_MSG</comment>
        <translation>Das Projekt „%1“ konnte nicht gespeichert werden: %2.</translation>
    </message>
    <message>
        <source>The project &quot;%1&quot; opened without %2; its edits were kept for the other movies. The project file is left as it was: Save Project As… saves what is open.</source>
        <comment>PROJECT_OTHERS_KEPT_NOTICE</comment>
        <translation>Das Projekt „%1“ wurde ohne %2 geöffnet; seine Bearbeitungen wurden für die anderen Videos übernommen. Die Projektdatei bleibt unverändert: „Projekt speichern unter …“ speichert, was geöffnet ist.</translation>
    </message>
    <message>
        <source>The project &quot;%1&quot; opened without %2, and without its edits, which do not fit the other movies: %3.</source>
        <comment>PROJECT_OTHERS_WITHOUT_EDITS_NOTICE</comment>
        <translation>Das Projekt „%1“ wurde ohne %2 geöffnet und ohne seine Bearbeitungen, die nicht zu den anderen Videos passen: %3.</translation>
    </message>
    <message>
        <source>The project &quot;%1&quot; cannot be opened: %2.</source>
        <comment>PROJECT_UNREADABLE_MSG</comment>
        <translation>Das Projekt „%1“ kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>Quit Orbalo</source>
        <comment>QUIT_APPLICATION</comment>
        <translation>Orbalo beenden</translation>
    </message>
    <message>
        <source>Reverse</source>
        <comment>RATE_REVERSE_CPT</comment>
        <translation>Rückwärts</translation>
    </message>
    <message>
        <source>Speed</source>
        <comment>RATE_SPEED_CPT</comment>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Opening other movies discards the segments of the movies that are open now. Open them anyway?</source>
        <comment>REPLACE_PROJECT_MSG</comment>
        <translation>Wenn Sie andere Videos öffnen, werden die Abschnitte der jetzt geöffneten Videos verworfen. Trotzdem öffnen?</translation>
    </message>
    <message>
        <source>Saving may take a long time. Please do not put the computer to sleep until it finishes.</source>
        <comment>REQUIRE_TIME_MSG</comment>
        <translation>Das Speichern kann lange dauern. Bitte versetzen Sie den Computer nicht in den Ruhezustand, bis es abgeschlossen ist.</translation>
    </message>
    <message>
        <source>Mirror</source>
        <comment>REVERSE_BTN</comment>
        <translation>Spiegeln</translation>
    </message>
    <message>
        <source>The runtime folder &quot;%1&quot; (XDG_RUNTIME_DIR) cannot be used: %2. Orbalo uses &quot;%3&quot; instead.</source>
        <comment>RUNTIME_FOLDER_REPLACED_MSG</comment>
        <translation>Der Laufzeitordner „%1“ (XDG_RUNTIME_DIR) kann nicht verwendet werden: %2. Orbalo verwendet stattdessen „%3“.</translation>
    </message>
    <message>
        <source>The runtime folder &quot;%1&quot; (XDG_RUNTIME_DIR) cannot be used: %2. The sound server is reached through it, so the preview may play without sound.</source>
        <comment>RUNTIME_FOLDER_UNUSABLE_MSG</comment>
        <translation>Der Laufzeitordner „%1“ (XDG_RUNTIME_DIR) kann nicht verwendet werden: %2. Über ihn wird der Tonserver erreicht, daher läuft die Vorschau womöglich ohne Ton.</translation>
    </message>
    <message>
        <source>Save</source>
        <comment>SAVE_BTN</comment>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Saving completed.</source>
        <comment>SAVE_COMPLETE</comment>
        <translation>Speichern abgeschlossen.</translation>
    </message>
    <message>
        <source>The movie was saved as &quot;%@&quot;.</source>
        <comment>SAVE_COMPLETE_TARGET_01</comment>
        <translation>Das Video wurde als „%@“ gespeichert.</translation>
    </message>
    <message>
        <source>The movie was saved.</source>
        <comment>SAVE_COMPLETE_TARGET_02</comment>
        <translation>Das Video wurde gespeichert.</translation>
    </message>
    <message>
        <source>Save Project As…</source>
        <comment>SAVE_PROJECT_AS_MENU_ITEM</comment>
        <translation>Projekt speichern unter …</translation>
    </message>
    <message>
        <source>Save</source>
        <comment>SAVE_PROJECT_BTN</comment>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Do you want to save the changes you made to the project &quot;%1&quot;?</source>
        <comment>SAVE_PROJECT_CHANGES_MSG</comment>
        <translation>Möchten Sie die Änderungen am Projekt „%1“ speichern?</translation>
    </message>
    <message>
        <source>Save the Project</source>
        <comment>SAVE_PROJECT_DIALOG</comment>
        <translation>Projekt speichern</translation>
    </message>
    <message>
        <source>Saving...</source>
        <comment>SAVING_PRG</comment>
        <translation>Wird gespeichert …</translation>
    </message>
    <message>
        <source>Move Segment Earlier</source>
        <comment>SEGMENT_EARLIER_MENU</comment>
        <translation>Abschnitt nach vorn verschieben</translation>
    </message>
    <message>
        <source>Move Out Point Earlier</source>
        <comment>SEGMENT_END_EARLIER_MENU</comment>
        <translation>Ende nach vorn verschieben</translation>
    </message>
    <message>
        <source>Move Out Point Later</source>
        <comment>SEGMENT_END_LATER_MENU</comment>
        <translation>Ende nach hinten verschieben</translation>
    </message>
    <message>
        <source>Move Segment Later</source>
        <comment>SEGMENT_LATER_MENU</comment>
        <translation>Abschnitt nach hinten verschieben</translation>
    </message>
    <message>
        <source>Segments</source>
        <comment>SEGMENT_MENU</comment>
        <translation>Abschnitte</translation>
    </message>
    <message>
        <source>Segment Speed</source>
        <comment>SEGMENT_RATE_MENU</comment>
        <translation>Tempo des Abschnitts</translation>
    </message>
    <message>
        <source>Move In Point Earlier</source>
        <comment>SEGMENT_START_EARLIER_MENU</comment>
        <translation>Anfang nach vorn verschieben</translation>
    </message>
    <message>
        <source>Move In Point Later</source>
        <comment>SEGMENT_START_LATER_MENU</comment>
        <translation>Anfang nach hinten verschieben</translation>
    </message>
    <message>
        <source>Services</source>
        <comment>SERVICES</comment>
        <translation>Dienste</translation>
    </message>
    <message>
        <source>The settings folder &quot;%1&quot; cannot be used: %2. Settings are kept only until Orbalo quits.</source>
        <comment>SETTINGS_FOLDER_UNUSABLE_MSG</comment>
        <translation>Der Einstellungsordner „%1“ kann nicht verwendet werden: %2. Einstellungen gelten nur, bis Orbalo beendet wird.</translation>
    </message>
    <message>
        <source>&amp;Keyboard Shortcuts</source>
        <comment>SHORTCUTS_MENU_ITEM</comment>
        <translation>&amp;Tastenkürzel</translation>
    </message>
    <message>
        <source>Arrow keys and letters act when no text field has the focus.</source>
        <comment>SHORTCUTS_NOTE</comment>
        <translation>Pfeiltasten und Buchstaben wirken, wenn kein Textfeld den Fokus hat.</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <comment>SHORTCUTS_TITLE</comment>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>In the timeline: delete the current segment</source>
        <comment>SHORTCUT_DELETE_SEGMENT</comment>
        <translation>In der Zeitleiste: den aktuellen Abschnitt löschen</translation>
    </message>
    <message>
        <source>Move the segment&apos;s end earlier</source>
        <comment>SHORTCUT_END_EARLIER</comment>
        <translation>Ende des Abschnitts nach vorn</translation>
    </message>
    <message>
        <source>Move the segment&apos;s end later</source>
        <comment>SHORTCUT_END_LATER</comment>
        <translation>Ende des Abschnitts nach hinten</translation>
    </message>
    <message>
        <source>One frame back (while paused)</source>
        <comment>SHORTCUT_FRAME_BACK</comment>
        <translation>Ein Bild zurück (bei Pause)</translation>
    </message>
    <message>
        <source>One frame forward (while paused)</source>
        <comment>SHORTCUT_FRAME_FORWARD</comment>
        <translation>Ein Bild vor (bei Pause)</translation>
    </message>
    <message>
        <source>Help</source>
        <comment>SHORTCUT_HELP</comment>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>In the layout window: OK, Cancel</source>
        <comment>SHORTCUT_LAYOUT_CLOSE</comment>
        <translation>Im Anordnungsfenster: OK, Abbrechen</translation>
    </message>
    <message>
        <source>Minimize the window</source>
        <comment>SHORTCUT_MINIMIZE</comment>
        <translation>Fenster minimieren</translation>
    </message>
    <message>
        <source>Open movies</source>
        <comment>SHORTCUT_OPEN</comment>
        <translation>Videos öffnen</translation>
    </message>
    <message>
        <source>Pause</source>
        <comment>SHORTCUT_PAUSE</comment>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <comment>SHORTCUT_PLAY</comment>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Play or pause</source>
        <comment>SHORTCUT_PLAY_PAUSE</comment>
        <translation>Wiedergabe oder Pause</translation>
    </message>
    <message>
        <source>Quit</source>
        <comment>SHORTCUT_QUIT</comment>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Redo</source>
        <comment>SHORTCUT_REDO</comment>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Save the edited movie</source>
        <comment>SHORTCUT_SAVE</comment>
        <translation>Das bearbeitete Video speichern</translation>
    </message>
    <message>
        <source>Save the project as a file</source>
        <comment>SHORTCUT_SAVE_PROJECT</comment>
        <translation>Das Projekt als Datei speichern</translation>
    </message>
    <message>
        <source>Move the current segment earlier</source>
        <comment>SHORTCUT_SEGMENT_EARLIER</comment>
        <translation>Den aktuellen Abschnitt nach vorn verschieben</translation>
    </message>
    <message>
        <source>Move the current segment later</source>
        <comment>SHORTCUT_SEGMENT_LATER</comment>
        <translation>Den aktuellen Abschnitt nach hinten verschieben</translation>
    </message>
    <message>
        <source>Settings</source>
        <comment>SHORTCUT_SETTINGS</comment>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Move the segment&apos;s start earlier</source>
        <comment>SHORTCUT_START_EARLIER</comment>
        <translation>Anfang des Abschnitts nach vorn</translation>
    </message>
    <message>
        <source>Move the segment&apos;s start later</source>
        <comment>SHORTCUT_START_LATER</comment>
        <translation>Anfang des Abschnitts nach hinten</translation>
    </message>
    <message>
        <source>The theme below in the theme list</source>
        <comment>SHORTCUT_THEME_NEXT</comment>
        <translation>Das nächste Design in der Liste</translation>
    </message>
    <message>
        <source>The theme above in the theme list</source>
        <comment>SHORTCUT_THEME_PREVIOUS</comment>
        <translation>Das vorige Design in der Liste</translation>
    </message>
    <message>
        <source>In the layout window: the chosen movie one place back or on</source>
        <comment>SHORTCUT_TILE_MOVE</comment>
        <translation>Im Anordnungsfenster: das gewählte Video einen Platz zurück oder vor</translation>
    </message>
    <message>
        <source>Go to the end</source>
        <comment>SHORTCUT_TO_END</comment>
        <translation>Zum Ende</translation>
    </message>
    <message>
        <source>Go to the start</source>
        <comment>SHORTCUT_TO_START</comment>
        <translation>Zum Anfang</translation>
    </message>
    <message>
        <source>Undo</source>
        <comment>SHORTCUT_UNDO</comment>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Show All</source>
        <comment>SHOW_ALL</comment>
        <translation>Alle einblenden</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <comment>SHOW_IN_FOLDER</comment>
        <translation>Im Ordner zeigen</translation>
    </message>
    <message>
        <source>Show Overlays</source>
        <comment>SHOW_OVERLAYS_MENU</comment>
        <translation>Einblendungen zeigen</translation>
    </message>
    <message>
        <source>Some components of %@ are missing. Please reinstall %@.</source>
        <comment>SOME_MODULE_LOST_MSG</comment>
        <translation>Einige Bestandteile von %@ fehlen. Bitte installieren Sie %@ neu.</translation>
    </message>
    <message>
        <source>Sound</source>
        <comment>SOUND_CELL</comment>
        <translation>Ton</translation>
    </message>
    <message>
        <source>The movies&apos; sound could not be extracted because no folder could be made in &quot;%@&quot;. The movies play without sound and are not matched by their sound.</source>
        <comment>SOUND_FOLDER_UNUSABLE_MSG</comment>
        <translation>Der Ton der Videos konnte nicht gelesen werden, weil in „%@“ kein Ordner angelegt werden konnte. Die Videos laufen ohne Ton und werden nicht an ihrem Ton ausgerichtet.</translation>
    </message>
    <message>
        <source>Matching sound...</source>
        <comment>SOUND_MATCHING_PRG</comment>
        <translation>Ton wird abgeglichen …</translation>
    </message>
    <message>
        <source>Speed</source>
        <comment>SPEED_CPT</comment>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>km/h</source>
        <comment>SPEED_KMH_UNIT_CPT</comment>
        <translation>km/h</translation>
    </message>
    <message>
        <source>mph</source>
        <comment>SPEED_MPH_UNIT_CPT</comment>
        <translation>mph</translation>
    </message>
    <message>
        <source>Start Over</source>
        <comment>START_OVER_BTN</comment>
        <translation>Neu beginnen</translation>
    </message>
    <message>
        <source>&quot;%@&quot; is not a number of seconds. Type the start point of movie B against movie A, for example 2.5 or -1.</source>
        <comment>START_POINT_NOT_NUMBER_MSG</comment>
        <translation>„%@“ ist keine Anzahl von Sekunden. Geben Sie den Startpunkt von Video B gegenüber Video A ein, zum Beispiel 2,5 oder -1.</translation>
    </message>
    <message>
        <source>A start point would lie past the end of a movie, so the start points stay as they are.</source>
        <comment>START_POINT_PAST_END_MSG</comment>
        <translation>Ein Startpunkt läge hinter dem Ende eines Videos, daher bleiben die Startpunkte, wie sie sind.</translation>
    </message>
    <message>
        <source>0.00 s</source>
        <comment>START_POINT_PLACEHOLDER</comment>
        <translation>0,00 s</translation>
    </message>
    <message>
        <source>With these start points the movies would share less than one second, so the start points stay as they are.</source>
        <comment>START_POINT_SHORT_COMMON_MSG</comment>
        <translation>Mit diesen Startpunkten hätten die Videos weniger als eine Sekunde gemeinsam, daher bleiben die Startpunkte, wie sie sind.</translation>
    </message>
    <message>
        <source>Where this movie starts on the timeline, in seconds</source>
        <comment>START_POINT_TIP</comment>
        <translation>Wo dieses Video auf der Zeitleiste beginnt, in Sekunden</translation>
    </message>
    <message>
        <source>Switch</source>
        <comment>SWITCH_BTN</comment>
        <translation>Tauschen</translation>
    </message>
    <message>
        <source>Sync</source>
        <comment>SYNC_BTN</comment>
        <translation>Abgleichen</translation>
    </message>
    <message>
        <source>The temporary folder &quot;%1&quot; cannot be used: %2. Orbalo keeps its working files in &quot;%3&quot; instead.</source>
        <comment>TEMPORARY_FOLDER_REPLACED_MSG</comment>
        <translation>Der temporäre Ordner „%1“ kann nicht verwendet werden: %2. Orbalo legt seine Arbeitsdateien stattdessen in „%3“ ab.</translation>
    </message>
    <message>
        <source>The temporary folder &quot;%1&quot; cannot be used: %2. No other folder for working files could be found, so the movies play without sound, they cannot be matched by their sound, and saving a movie fails.</source>
        <comment>TEMPORARY_FOLDER_UNUSABLE_MSG</comment>
        <translation>Der temporäre Ordner „%1“ kann nicht verwendet werden: %2. Es wurde kein anderer Ordner für Arbeitsdateien gefunden, daher laufen die Videos ohne Ton, sie können nicht an ihrem Ton ausgerichtet werden, und das Speichern eines Videos schlägt fehl.</translation>
    </message>
    <message>
        <source>Theme %@</source>
        <comment>THEME_MENU_ITEM</comment>
        <translation>Design %@</translation>
    </message>
    <message>
        <source>Click a look for the meters and the arrangement, or use the Up and Down keys.</source>
        <comment>THEME_STRIP_TIP</comment>
        <translation>Klicken Sie auf ein Aussehen für die Anzeigen und die Anordnung, oder verwenden Sie die Pfeiltasten nach oben und unten.</translation>
    </message>
    <message>
        <source>Title</source>
        <comment>TITLE_BTN</comment>
        <translation>Titel</translation>
    </message>
    <message>
        <source>The title is as long as its plate can show.</source>
        <comment>TITLE_CUT_NOTICE</comment>
        <translation>Der Titel ist so lang, wie seine Tafel zeigen kann.</translation>
    </message>
    <message>
        <source>Title of the movie</source>
        <comment>TITLE_PLACEHOLDER</comment>
        <translation>Titel des Videos</translation>
    </message>
    <message>
        <source>Orbalo opens at most four movies at once. The first four are opened.</source>
        <comment>TOO_MANY_MOVIES_MSG</comment>
        <translation>Orbalo öffnet höchstens vier Videos auf einmal. Die ersten vier werden geöffnet.</translation>
    </message>
    <message>
        <source>Ride Length</source>
        <comment>TOTAL_TIME_CPT</comment>
        <translation>Fahrtdauer</translation>
    </message>
    <message>
        <source>Show Track</source>
        <comment>TRACK_CAPTION_BTN</comment>
        <translation>GPS-Spur zeigen</translation>
    </message>
    <message>
        <source>Track</source>
        <comment>TRACK_CELL</comment>
        <translation>GPS</translation>
    </message>
    <message>
        <source>Hide Track</source>
        <comment>TRACK_HIDE_BTN</comment>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Time into the edited movie, with its segments&apos; speeds</source>
        <comment>TRANSPORT_ELAPSED_TIP</comment>
        <translation>Zeit im bearbeiteten Video, mit den Tempi seiner Abschnitte</translation>
    </message>
    <message>
        <source>Length of the edited movie, with its segments&apos; speeds (the meters&apos; Ride Length is the recording&apos;s)</source>
        <comment>TRANSPORT_LENGTH_TIP</comment>
        <translation>Länge des bearbeiteten Videos, mit den Tempi seiner Abschnitte (die Anzeige „Ride Length“ zeigt die Länge der Aufnahme)</translation>
    </message>
    <message>
        <source>Add Replay Segment</source>
        <comment>UI_EDITDIALOG_ADDREVERSESCENE</comment>
        <translation>Wiederholung hinzufügen</translation>
    </message>
    <message>
        <source>Settings</source>
        <comment>UI_EDITDIALOG_BUTTON_SETTINGS</comment>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Space for copies at most:</source>
        <comment>UI_SETTINGDIALOG_CACHE_LIMIT</comment>
        <translation>Höchstens Platz für Kopien:</translation>
    </message>
    <message>
        <source>The limit stored, %1 GB, lies outside 1 to 1000 GB: %2 GB is used.</source>
        <comment>UI_SETTINGDIALOG_CACHE_LIMIT_CLAMPED</comment>
        <translation>Die gespeicherte Grenze von %1 GB liegt außerhalb von 1 bis 1000 GB: %2 GB werden verwendet.</translation>
    </message>
    <message>
        <source>The copies take %@ GB now.</source>
        <comment>UI_SETTINGDIALOG_CACHE_SIZE</comment>
        <translation>Die Kopien belegen jetzt %@ GB.</translation>
    </message>
    <message>
        <source>Empty Cache</source>
        <comment>UI_SETTINGDIALOG_EMPTY_CACHE</comment>
        <translation>Zwischenspeicher leeren</translation>
    </message>
    <message>
        <source>Preview</source>
        <comment>UI_SETTINGDIALOG_PREVIEW</comment>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Preview Copies</source>
        <comment>UI_SETTINGDIALOG_PREVIEW_COPIES</comment>
        <translation>Vorschaukopien</translation>
    </message>
    <message>
        <source>Make copies when the computer needs them (automatic)</source>
        <comment>UI_SETTINGDIALOG_PREVIEW_COPIES_AUTO</comment>
        <translation>Kopien erstellen, wenn der Computer sie braucht (automatisch)</translation>
    </message>
    <message>
        <source>Never make copies</source>
        <comment>UI_SETTINGDIALOG_PREVIEW_COPIES_OFF</comment>
        <translation>Nie Kopien erstellen</translation>
    </message>
    <message>
        <source>Always make copies</source>
        <comment>UI_SETTINGDIALOG_PREVIEW_COPIES_ON</comment>
        <translation>Immer Kopien erstellen</translation>
    </message>
    <message>
        <source>Save Format</source>
        <comment>UI_SETTINGDIALOG_SAVEFORMAT</comment>
        <translation>Speicherformat</translation>
    </message>
    <message>
        <source>Speed Unit</source>
        <comment>UI_SETTINGDIALOG_SPEEDFORMAT</comment>
        <translation>Tempoeinheit</translation>
    </message>
    <message>
        <source>km/h</source>
        <comment>UI_SETTINGDIALOG_SPEEDFORMAT_KMPH</comment>
        <translation>km/h</translation>
    </message>
    <message>
        <source>mph</source>
        <comment>UI_SETTINGDIALOG_SPEEDFORMAT_MPH</comment>
        <translation>mph</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <comment>VIEW_MENU</comment>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>Volume</source>
        <comment>VOLUME_BTN</comment>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>or drop up to four movies anywhere in this window</source>
        <comment>WELCOME_DROP_HINT</comment>
        <translation>oder ziehen Sie bis zu vier Videos an eine beliebige Stelle dieses Fensters</translation>
    </message>
    <message>
        <source>Open Movies…</source>
        <comment>WELCOME_OPEN_BTN</comment>
        <translation>Videos öffnen …</translation>
    </message>
    <message>
        <source>Opened lately</source>
        <comment>WELCOME_RECENT_TITLE</comment>
        <translation>Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>Put one to four action-camera movies side by side, add slow motion and replays, draw speed meters and the route from the cameras&apos; GPS logs, and save it all as one movie.</source>
        <comment>WELCOME_TEXT</comment>
        <translation>Stellen Sie ein bis vier Videos von Actionkameras nebeneinander, fügen Sie Zeitlupe und Wiederholungen hinzu, zeichnen Sie Tempoanzeigen und die Strecke aus den GPS-Aufzeichnungen der Kameras und speichern Sie alles als ein Video.</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <comment>WINDOW_MENU</comment>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <source>Yes</source>
        <comment>YES_BTN</comment>
        <translation>Ja</translation>
    </message>
    <message>
        <source>Zoom</source>
        <comment>ZOOM</comment>
        <translation>Zoomen</translation>
    </message>
    <message>
        <source>Making the preview copies for the draft...</source>
        <comment>MAKING_DRAFT_COPIES_PRG</comment>
        <translation>Vorschaukopien für den Entwurf werden erstellt...</translation>
    </message>
    <message>
        <source>Remove Track File of Movie %@</source>
        <comment>REMOVE_TRACK_FILE_MENU_ITEM</comment>
        <translation>Spurdatei von Video %@ entfernen</translation>
    </message>
    <message>
        <source>Track files (*.gpx *.GPX *.Gpx *.fit *.FIT *.Fit)</source>
        <comment>TRACK_FILES_FILTER</comment>
        <translation>Spurdateien (*.gpx *.GPX *.Gpx *.fit *.FIT *.Fit)</translation>
    </message>
    <message>
        <source>Track Files</source>
        <comment>TRACK_FILES_MENU</comment>
        <translation>Spurdateien</translation>
    </message>
    <message>
        <source>Track File…</source>
        <comment>TRACK_FILE_BTN</comment>
        <translation>Spurdatei…</translation>
    </message>
    <message>
        <source>Track File of Movie %@</source>
        <comment>TRACK_FILE_DIALOG_TITLE</comment>
        <translation>Spurdatei von Video %@</translation>
    </message>
    <message>
        <source>Track File of Movie %@…</source>
        <comment>TRACK_FILE_MENU_ITEM</comment>
        <translation>Spurdatei von Video %@…</translation>
    </message>
    <message>
        <source>%1 Movie %2 keeps the track it had.</source>
        <comment>TRACK_FILE_REFUSED_MSG</comment>
        <translation>%1 Video %2 behält seine bisherige Spur.</translation>
    </message>
    <message>
        <source>File %@…</source>
        <comment>TRACK_FILE_ROW_BTN</comment>
        <translation>Datei %@…</translation>
    </message>
    <message>
        <source>Choose a GPX or FIT file (from a phone, a bike computer or a watch) as the track of Movie %@, or drop one on its picture</source>
        <comment>TRACK_FILE_TIP</comment>
        <translation>Eine GPX- oder FIT-Datei (von einem Telefon, einem Fahrradcomputer oder einer Uhr) als Spur von Video %@ wählen oder auf sein Bild ziehen</translation>
    </message>
    <message>
        <source>Offset of %@</source>
        <comment>TRACK_OFFSET_CPT</comment>
        <translation>Versatz von %@</translation>
    </message>
    <message>
        <source>Seconds added to the times of the track file of Movie %@, for a clock that was off</source>
        <comment>TRACK_OFFSET_TIP</comment>
        <translation>Sekunden, die zu den Zeiten der Spurdatei von Video %@ addiert werden, wenn die Uhr falsch ging</translation>
    </message>
    <message>
        <source>Draft: %@ 960 x 540 25p/30p 3.5Mbps from the preview copies</source>
        <comment>UI_SETTINGDIALOG_EXPORT_DRAFT</comment>
        <translation>Entwurf: %@ 960 × 540 25p/30p 3,5 Mbit/s aus den Vorschaukopien</translation>
    </message>
</context>
<context>
    <name>UiText</name>
    <message>
        <source>Delete</source>
        <translation>Entf</translation>
    </message>
    <message>
        <source>Escape</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Select movie contents.</source>
        <translation>Videos auswählen</translation>
    </message>
    <message>
        <source>Movies and projects (*.mp4 *.MP4 *.Mp4 *.mP4 *.mov *.MOV *.Mov *.orbalo)</source>
        <translation>Videos und Projekte (*.mp4 *.MP4 *.Mp4 *.mP4 *.mov *.MOV *.Mov *.orbalo)</translation>
    </message>
    <message>
        <source>Orbalo projects (*.orbalo)</source>
        <translation>Orbalo-Projekte (*.orbalo)</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Export Status</source>
        <translation>Speicherstatus</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>Export Progress</source>
        <translation>Speicherfortschritt</translation>
    </message>
    <message>
        <source>Percent Done</source>
        <translation>Prozent erledigt</translation>
    </message>
    <message>
        <source>Cancel Export</source>
        <translation>Speichern abbrechen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>%1, place %2</source>
        <translation>%1, Platz %2</translation>
    </message>
    <message>
        <source>Track of %1</source>
        <translation>GPS-Spur von %1</translation>
    </message>
    <message>
        <source>Sound of %1</source>
        <translation>Ton von %1</translation>
    </message>
    <message>
        <source>Mirror %1</source>
        <translation>%1 spiegeln</translation>
    </message>
    <message>
        <source>How to Arrange</source>
        <translation>So ordnen Sie an</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Arrange Movies</source>
        <translation>Videos anordnen</translation>
    </message>
    <message>
        <source>Show Route Map</source>
        <translation>Streckenkarte zeigen</translation>
    </message>
    <message>
        <source>Mirror Movie %1</source>
        <translation>Video %1 spiegeln</translation>
    </message>
    <message>
        <source>Swap Movies A and B</source>
        <translation>Videos A und B tauschen</translation>
    </message>
    <message>
        <source>Sound of Movie %1</source>
        <translation>Ton von Video %1</translation>
    </message>
    <message>
        <source>Track of Movie %1</source>
        <translation>GPS-Spur von Video %1</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Dismiss Notice</source>
        <translation>Hinweis schließen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Route Map</source>
        <translation>Streckenkarte</translation>
    </message>
    <message>
        <source>Meters</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Movie %1</source>
        <translation>Video %1</translation>
    </message>
    <message>
        <source>Restore Last Edit</source>
        <translation>Letzte Bearbeitung wiederherstellen</translation>
    </message>
    <message>
        <source>Start Over</source>
        <translation>Neu beginnen</translation>
    </message>
    <message>
        <source>Main Movie %1</source>
        <translation>Hauptvideo %1</translation>
    </message>
    <message>
        <source>Thumbnail of Movie %1</source>
        <translation>Vorschaubild von Video %1</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Anordnung</translation>
    </message>
    <message>
        <source>Playback Point</source>
        <translation>Startpunkte</translation>
    </message>
    <message>
        <source>Swap Movies</source>
        <translation>Videos tauschen</translation>
    </message>
    <message>
        <source>Type Start Point</source>
        <translation>Startpunkt eingeben</translation>
    </message>
    <message>
        <source>Start Point of Movie B</source>
        <translation>Startpunkt von Video B</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Track of Movie A</source>
        <translation>GPS-Spur von Video A</translation>
    </message>
    <message>
        <source>Track of Movie B</source>
        <translation>GPS-Spur von Video B</translation>
    </message>
    <message>
        <source>Hide Track</source>
        <translation>GPS-Spur ausblenden</translation>
    </message>
    <message>
        <source>Show Meters</source>
        <translation>Anzeigen einblenden</translation>
    </message>
    <message>
        <source>Sound of Movie A</source>
        <translation>Ton von Video A</translation>
    </message>
    <message>
        <source>Sound of Movie B</source>
        <translation>Ton von Video B</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Track Choice</source>
        <translation>Wahl der GPS-Spur</translation>
    </message>
    <message>
        <source>No Track</source>
        <translation>Keine GPS-Spur</translation>
    </message>
    <message>
        <source>Sound Choice</source>
        <translation>Wahl des Tons</translation>
    </message>
    <message>
        <source>Title Icon</source>
        <translation>Titelsymbol</translation>
    </message>
    <message>
        <source>Track Icon</source>
        <translation>GPS-Spur-Symbol</translation>
    </message>
    <message>
        <source>Sound Icon</source>
        <translation>Tonsymbol</translation>
    </message>
    <message>
        <source>About This Movie</source>
        <translation>Über dieses Video</translation>
    </message>
    <message>
        <source>Add Speed Segment</source>
        <translation>Tempoabschnitt hinzufügen</translation>
    </message>
    <message>
        <source>Add Replay Segment</source>
        <translation>Wiederholung hinzufügen</translation>
    </message>
    <message>
        <source>Delete Segment</source>
        <translation>Abschnitt löschen</translation>
    </message>
    <message>
        <source>Move In Point Left</source>
        <translation>Anfang nach links</translation>
    </message>
    <message>
        <source>Move In Point Right</source>
        <translation>Anfang nach rechts</translation>
    </message>
    <message>
        <source>Move Out Point Left</source>
        <translation>Ende nach links</translation>
    </message>
    <message>
        <source>Move Out Point Right</source>
        <translation>Ende nach rechts</translation>
    </message>
    <message>
        <source>Rate</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Rate List</source>
        <translation>Tempoliste</translation>
    </message>
    <message>
        <source>In Point</source>
        <translation>Anfang</translation>
    </message>
    <message>
        <source>Out Point</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>Stunden</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Setting Pages</source>
        <translation>Einstellungsseiten</translation>
    </message>
    <message>
        <source>Apply Settings</source>
        <translation>Einstellungen anwenden</translation>
    </message>
    <message>
        <source>Save Format</source>
        <translation>Speicherformat</translation>
    </message>
    <message>
        <source>Save As %1</source>
        <translation>Als %1 speichern</translation>
    </message>
    <message>
        <source>Speed Unit</source>
        <translation>Tempoeinheit</translation>
    </message>
    <message>
        <source>Kilometres</source>
        <translation>Kilometer</translation>
    </message>
    <message>
        <source>Miles</source>
        <translation>Meilen</translation>
    </message>
    <message>
        <source>Preview Copies</source>
        <translation>Vorschaukopien</translation>
    </message>
    <message>
        <source>Copies When Needed</source>
        <translation>Kopien bei Bedarf</translation>
    </message>
    <message>
        <source>Always Copies</source>
        <translation>Immer Kopien</translation>
    </message>
    <message>
        <source>Never Copies</source>
        <translation>Nie Kopien</translation>
    </message>
    <message>
        <source>Cache Size Limit</source>
        <translation>Größengrenze des Zwischenspeichers</translation>
    </message>
    <message>
        <source>Cache Size Limit Notice</source>
        <translation>Hinweis zur Größengrenze</translation>
    </message>
    <message>
        <source>Cache Size</source>
        <translation>Größe des Zwischenspeichers</translation>
    </message>
    <message>
        <source>Empty Preview Copy Cache</source>
        <translation>Zwischenspeicher der Vorschaukopien leeren</translation>
    </message>
    <message>
        <source>No Search: Start Movies Together</source>
        <translation>Nicht suchen: Videos gemeinsam starten</translation>
    </message>
    <message>
        <source>Search 1 Minute</source>
        <translation>1 Minute durchsuchen</translation>
    </message>
    <message>
        <source>Search 5 Minutes</source>
        <translation>5 Minuten durchsuchen</translation>
    </message>
    <message>
        <source>Search Whole Movies</source>
        <translation>Ganze Videos durchsuchen</translation>
    </message>
    <message>
        <source>Align Start Points</source>
        <translation>Startpunkte ausrichten</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Search Range</source>
        <translation>Suchbereich</translation>
    </message>
    <message>
        <source>Align the Starts</source>
        <translation>Anfänge ausrichten</translation>
    </message>
    <message>
        <source>Move Start Point of Movie B</source>
        <translation>Startpunkt von Video B verschieben</translation>
    </message>
    <message>
        <source>Cancel Alignment</source>
        <translation>Ausrichten abbrechen</translation>
    </message>
    <message>
        <source>Themes</source>
        <translation>Designs</translation>
    </message>
    <message>
        <source>Choose %1</source>
        <translation>%1 wählen</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>Zeitleiste</translation>
    </message>
    <message>
        <source>Press to move the marker or choose a segment; drag a segment or its edges; Delete removes the chosen segment.</source>
        <translation>Drücken, um die Marke zu versetzen oder einen Abschnitt zu wählen; einen Abschnitt oder seine Ränder ziehen; Entf löscht den gewählten Abschnitt.</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Stumm schalten</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>Preview Copies Made</source>
        <translation>Erstellte Vorschaukopien</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Elapsed Time %1</source>
        <translation>Verstrichene Zeit %1</translation>
    </message>
    <message>
        <source>Edited Length %1</source>
        <translation>Bearbeitete Länge %1</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Ton einschalten</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>Willkommen</translation>
    </message>
    <message>
        <source>Open Movies</source>
        <translation>Videos öffnen</translation>
    </message>
    <message>
        <source>Reopen %1</source>
        <translation>%1 wieder öffnen</translation>
    </message>
    <message>
        <source>Exporting a movie</source>
        <translation>Ein Video wird gespeichert</translation>
    </message>
    <message>
        <source>Change Segments</source>
        <translation>Abschnitte ändern</translation>
    </message>
    <message>
        <source>Move Segment Edge</source>
        <translation>Abschnittsrand verschieben</translation>
    </message>
    <message>
        <source>Move Segment</source>
        <translation>Abschnitt verschieben</translation>
    </message>
    <message>
        <source>Change Segment Rate</source>
        <translation>Tempo des Abschnitts ändern</translation>
    </message>
    <message>
        <source>Set Segment Start</source>
        <translation>Anfang des Abschnitts setzen</translation>
    </message>
    <message>
        <source>Set Segment End</source>
        <translation>Ende des Abschnitts setzen</translation>
    </message>
    <message>
        <source>Change Theme</source>
        <translation>Design ändern</translation>
    </message>
    <message>
        <source>Change Layout</source>
        <translation>Anordnung ändern</translation>
    </message>
    <message>
        <source>Change Title</source>
        <translation>Titel ändern</translation>
    </message>
    <message>
        <source>Stop Mirroring %1</source>
        <translation>%1 nicht mehr spiegeln</translation>
    </message>
    <message>
        <source>Use Sound of %1</source>
        <translation>Ton von %1 verwenden</translation>
    </message>
    <message>
        <source>Use Track of %1</source>
        <translation>GPS-Spur von %1 verwenden</translation>
    </message>
    <message>
        <source>Make %1 the Main Movie</source>
        <translation>%1 zum Hauptvideo machen</translation>
    </message>
    <message>
        <source>Hide Meters</source>
        <translation>Anzeigen ausblenden</translation>
    </message>
    <message>
        <source>Change Units</source>
        <translation>Einheiten ändern</translation>
    </message>
    <message>
        <source>Move Start Point of %1</source>
        <translation>Startpunkt von %1 verschieben</translation>
    </message>
    <message>
        <source>Track File for %1</source>
        <translation>GPS-Datei für %1</translation>
    </message>
    <message>
        <source>Remove Track File of %1</source>
        <translation>GPS-Datei von %1 entfernen</translation>
    </message>
    <message>
        <source>Track Offset of %1</source>
        <translation>GPS-Versatz von %1</translation>
    </message>
    <message>
        <source>Start Movies Together</source>
        <translation>Videos gemeinsam starten</translation>
    </message>
    <message>
        <source>Align Movies by Sound</source>
        <translation>Videos am Ton ausrichten</translation>
    </message>
    <message>
        <source>%@ 1920 x 1080 50p/60p 25Mbps</source>
        <translation>%@ 1920 × 1080 50p/60p 25 Mbit/s</translation>
    </message>
    <message>
        <source>%@ 1920 x 1080 25p/30p 14Mbps</source>
        <translation>%@ 1920 × 1080 25p/30p 14 Mbit/s</translation>
    </message>
    <message>
        <source>%@ 1280 x 720 25p/30p 2.25Mbps</source>
        <translation>%@ 1280 × 720 25p/30p 2,25 Mbit/s</translation>
    </message>
    <message>
        <source>Track File of Movie %1</source>
        <translation>Spurdatei von Video %1</translation>
    </message>
    <message>
        <source>Track File Icon</source>
        <translation>Symbol der Spurdatei</translation>
    </message>
    <message>
        <source>Track Files</source>
        <translation>Spurdateien</translation>
    </message>
    <message>
        <source>Track Offset of Movie %1</source>
        <translation>Spurversatz von Video %1</translation>
    </message>
</context>
</TS>
