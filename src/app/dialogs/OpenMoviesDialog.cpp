#include "app/dialogs/OpenMoviesDialog.h"

#include <QFileDialog>

namespace orbalo {

namespace openmovies {

std::vector<std::string> askForMovies(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Select movie contents."));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // A project file opens its movies with the choices made for them.
    dialog.setNameFilters({QStringLiteral("Movies and projects (*.mp4 *.MP4 *.Mp4 *.mP4 *.mov *.MOV *.Mov *.orbalo)"),
                           QString::fromLatin1(kMovieNameFilter),
                           QStringLiteral("Orbalo projects (*.orbalo)")});
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Select"));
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
