#pragma once
// File > Open: a file dialog for movies, several at once.
#include <string>
#include <vector>

class QWidget;

namespace openmovies {

// The files the user selected; none when the dialog was cancelled.
std::vector<std::string> askForMovies(QWidget* parent);

} // namespace openmovies
