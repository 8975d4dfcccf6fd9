#pragma once
// File > Open: a file dialog for movies, several at once.
#include <string>
#include <vector>

class QWidget;

namespace orbalo {

namespace openmovies {

// The file dialogs' filter for movies.
inline constexpr const char* kMovieNameFilter = "Movies (*.mp4 *.MP4 *.Mp4 *.mP4 *.mov *.MOV *.Mov)";

// The files the user selected; none when the dialog was cancelled.
std::vector<std::string> askForMovies(QWidget* parent);

} // namespace openmovies

} // namespace orbalo
