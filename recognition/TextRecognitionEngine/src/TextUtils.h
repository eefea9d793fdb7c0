#pragma once

#include "recognition/TextRecognitionEngine/src/TextOcrResult.h"

#include <opencv2/core.hpp>

#include <string>
#include <vector>

// Reads one label per line (without its LF or CR LF), empty lines included.
// Returns false when the file cannot be opened; the caller fails its start.
bool readLabelFile(const std::string& path, std::vector<std::string>& labels);

// Indices ordered by ascending value.
std::vector<int> argsort(const std::vector<float>& values);

// Index of the largest of n values, the lowest index when several are
// equal; 0 when n is 0. As std::max_element, but some twenty times faster
// on the recogniser's thousands of classes per step.
int argmax(const float* values, int n);

// Reading order: rows top to bottom (tops less than 10 pixels apart share a
// row), left to right within a row.
void sortTextBoxes(std::vector<TextOcrResult>& results);

// The box cut out of the image as an upright picture; tall crops (rows at
// least 1.5 × columns) are turned a quarter counter-clockwise.
cv::Mat cropRotatedBox(const cv::Mat& image, const TextBox& box);
