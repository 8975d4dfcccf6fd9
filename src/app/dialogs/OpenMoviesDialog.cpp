/*
 * Runs a modal file dialog for picking movies or project files and hands their paths back as
 * standard strings. The filters list several spellings of each extension, and the first one takes
 * movies and projects together.
 */
#include "app/dialogs/OpenMoviesDialog.h"

#include "common/Localization.h"

#include <QFileDialog>

namespace orbalo {

namespace openmovies {

std::vector<std::string> askForMovies(QWidget* parent)
{
    QFileDialog dialog(parent, UiText::tr("Select movie contents."));
    // Several files can be chosen at once, and a typed name has to exist.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // A project file opens its movies with the choices made for them.
    dialog.setNameFilters({UiText::tr("Movies and projects (*.mp4 *.MP4 *.Mp4 *.mP4 *.mov *.MOV *.Mov *.orbalo)"),
                           QString::fromLatin1(kMovieNameFilter),
                           UiText::tr("Orbalo projects (*.orbalo)")});
    dialog.setLabelText(QFileDialog::Accept, UiText::tr("Select"));
    dialog.setWindowModality(Qt::ApplicationModal);
    std::vector<std::string> paths;
    if (dialog.exec() != QDialog::Accepted)
        return paths;
    for (const QString& f : dialog.selectedFiles())
        paths.push_back(f.toStdString());
    return paths;
}

} // namespace openmovies

} // namespace orbalo
