// The self-contained HTML pages of --format html: one file with inline
// SVG, no external files, fonts, scripts or network, readable without
// JavaScript (a few lines of inline script show hover read-outs).
//
//   std::string page = ReportPage("YAGI12.DAT", {{"emf model", &report}});
//
// Every number in the tables is the text report's figure at its decimals,
// from the same record the JSON output is written from.
#pragma once

#include <string>
#include <vector>

#include "modes/report_pictures.h"
#include "modes/sweep_pictures.h"
#include "plot/html_document.h"

namespace cli {

// The report page of one array under one or more models (report --model
// both): the array's data, its drawing to scale, the figures of every run
// side by side, the polar patterns, the base currents.
std::string ReportPage(const std::string& name, const std::vector<LabelledReport>& runs);

// The blocks of the report page, for other pages built from runs of an
// array (the start and the result of an optimisation side by side are two
// runs labelled "start" and "result"; their arrays differ, so each is
// drawn).
void AddArraySection(plot::html::HtmlPage& page, const std::string& name, const std::vector<LabelledReport>& runs);
void AddFiguresSection(plot::html::HtmlPage& page, const std::vector<LabelledReport>& runs);
void AddPatternsSection(plot::html::HtmlPage& page, const std::vector<LabelledReport>& runs);
void AddCurrentsSection(plot::html::HtmlPage& page, const std::vector<LabelledReport>& runs);

// The sweep page: the array, the bandwidths, SWR, R and X, gain and F/B
// against frequency, the Smith chart, and the table of the points.
std::string SweepPage(const std::string& name, double z0, const std::vector<SweepSeries>& series);

}  // namespace cli
